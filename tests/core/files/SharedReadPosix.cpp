/*
 * Reads the whole file through QFile; an empty file gives empty bytes, a failure gives nothing.
 */
#include "tests/core/files/SharedRead.h"

#include <QFile>

std::optional<QByteArray> ReadShared(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error, so only error() tells a partial read.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
