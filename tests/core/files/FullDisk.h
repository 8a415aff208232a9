#pragma once

#include "tests/support/ScopedMount.h"

#include <QFile>
#include <QString>

#include <cstddef>
#include <memory>
#include <string>

// A disk of four pages for the tests of IPSet.Ini that run out of space: a tmpfs mounted on a folder of the
// test's own, and INI files sized in its pages.
namespace core
{

constexpr std::size_t PageSize = 4096;

// nullptr with the reason in whyNot where it cannot be mounted (not root, not Linux).
inline std::unique_ptr<ScopedMount> mountFullDisk(const QString& folder, std::string& whyNot)
{
    return ScopedMount::tmpfs(QFile::encodeName(folder).toStdString(), 4 * PageSize, whyNot);
}

// An INI file of about size bytes whose value of Log is to be written.
inline std::string iniOfSize(std::size_t size)
{
    return "[Other]\r\nA=" + std::string(size - 30, 'x') + "\r\n[UpdateLog]\r\nLog=old\r\n";
}

} // namespace core
