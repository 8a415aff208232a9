/*
 * Reads the whole file through the Windows API in blocks of 64 KiB and closes the handle before
 * judging the result.
 */
#include "tests/core/files/SharedRead.h"

#include <QDir>

#include <windows.h>

std::optional<QByteArray> ReadShared(const QString& path)
{
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    QByteArray bytes;
    char buffer[64 * 1024];
    DWORD read = 0;
    bool ok = true;
    // A successful read of zero bytes is the end of the file; a failed one leaves ok false, which
    // discards what was gathered.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr)) && read > 0)
        bytes.append(buffer, static_cast<qsizetype>(read));
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return bytes;
}
