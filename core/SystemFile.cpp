#include "SystemFile.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <string>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace
{

std::wstring NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

SystemFile::SystemFile(const QString& path, Opening opening)
{
    const std::wstring native = NativePath(path);
    m_handle = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        opening == Opening::CreateEmpty ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Windows reports a folder in the way as a denied access too.
        const DWORD attributes = GetFileAttributesW(native.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        m_accessDenied = error == ERROR_ACCESS_DENIED && !folder;
    }
}

SystemFile::~SystemFile()
{
    close();
}

bool SystemFile::isOpen() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

bool SystemFile::setContents(const QByteArray& bytes)
{
    LARGE_INTEGER start {};
    if (!isOpen() || !SetFilePointerEx(m_handle, start, nullptr, FILE_BEGIN))
        return false;
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(m_handle, next, chunk, &written, nullptr) || written == 0)
            return false;
        next += written;
        left -= written;
    }
    return SetEndOfFile(m_handle);
}

bool SystemFile::flushToDisk()
{
    return isOpen() && FlushFileBuffers(m_handle);
}

bool SystemFile::close()
{
    if (!isOpen())
        return false;
    const bool closed = CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return closed;
}

bool RenameOver(const QString& from, const QString& to)
{
    return MoveFileExW(
        NativePath(from).c_str(), NativePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

#else

SystemFile::SystemFile(const QString& path, Opening opening)
{
    const int flags = O_WRONLY | O_CLOEXEC | (opening == Opening::CreateEmpty ? O_CREAT | O_TRUNC : 0);
    m_descriptor = ::open(QFile::encodeName(path).constData(), flags, 0666);
    // EPERM: a folder marked immutable.
    m_accessDenied = m_descriptor < 0 && (errno == EACCES || errno == EPERM);
}

SystemFile::~SystemFile()
{
    close();
}

bool SystemFile::isOpen() const
{
    return m_descriptor >= 0;
}

bool SystemFile::setContents(const QByteArray& bytes)
{
    if (!isOpen() || ::lseek(m_descriptor, 0, SEEK_SET) != 0)
        return false;
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, next, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        next += written;
        left -= written;
    }
    return ::ftruncate(m_descriptor, bytes.size()) == 0;
}

bool SystemFile::flushToDisk()
{
    return isOpen() && ::fsync(m_descriptor) == 0;
}

bool SystemFile::close()
{
    if (!isOpen())
        return false;
    // Not retried on EINTR: the descriptor is gone either way.
    const bool closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
    return closed;
}

bool RenameOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

#endif
