#include "ReplacingFile.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{

#ifdef _WIN32
using ErrorCode = DWORD;

ErrorCode lastError()
{
    return GetLastError();
}

QString systemReason(ErrorCode code)
{
    wchar_t* text = nullptr;
    const DWORD length
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        return QStringLiteral("System error %1").arg(code);
    const QString reason = QString::fromWCharArray(text, static_cast<qsizetype>(length)).trimmed();
    LocalFree(text);
    return reason;
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}
#else
using ErrorCode = int;

ErrorCode lastError()
{
    return errno;
}

QString systemReason(ErrorCode code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}
#endif

[[noreturn]] void fail(ErrorCode code)
{
    throw ReplacingFile::Failure(systemReason(code).toStdString());
}

} // namespace

QString ReplacingFile::temporaryPath(const QString& target)
{
    return target + QLatin1String(".tmp");
}

#ifdef _WIN32
ReplacingFile::ReplacingFile(const QString& target)
    : m_target(target)
    , m_temporary(temporaryPath(target))
{
    HANDLE handle = CreateFileW(
        native(m_temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        fail(lastError());
    m_handle = handle;
}

void ReplacingFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(m_handle, data, chunk, &written, nullptr))
            fail(lastError());
        data += written;
        size -= written;
    }
}

void ReplacingFile::sync()
{
    if (!FlushFileBuffers(m_handle))
        fail(lastError());
}

void ReplacingFile::commit()
{
    const bool closed = CloseHandle(m_handle);
    m_handle = nullptr;
    if (!closed)
        fail(lastError());
    if (!MoveFileExW(native(m_temporary).c_str(), native(m_target).c_str(), MOVEFILE_REPLACE_EXISTING))
        fail(lastError());
    m_committed = true;
}

void ReplacingFile::close()
{
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
    if (!m_committed)
        DeleteFileW(native(m_temporary).c_str());
}
#else
ReplacingFile::ReplacingFile(const QString& target)
    : m_target(target)
    , m_temporary(temporaryPath(target))
{
    // Never through a link planted under the temporary name.
    m_handle = ::open(native(m_temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_handle < 0)
        fail(lastError());
}

void ReplacingFile::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(m_handle, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            fail(lastError());
        // A regular file that takes nothing is full.
        if (written == 0)
            fail(ENOSPC);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void ReplacingFile::sync()
{
    if (::fsync(m_handle) != 0)
        fail(lastError());
}

void ReplacingFile::commit()
{
    const int closed = ::close(m_handle);
    m_handle = -1;
    if (closed != 0)
        fail(lastError());
    if (std::rename(native(m_temporary).constData(), native(m_target).constData()) != 0)
        fail(lastError());
    m_committed = true;
}

void ReplacingFile::close()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    if (!m_committed)
        ::unlink(native(m_temporary).constData());
}
#endif

ReplacingFile::~ReplacingFile()
{
    close();
}
