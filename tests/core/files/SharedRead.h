#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file's bytes, read as another program would read a file that the tool may replace meanwhile: on Windows
// with every sharing allowed, so that the read never stands in the way of a write or a rename. Nothing when the
// file cannot be opened or read.
std::optional<QByteArray> ReadShared(const QString& path);
