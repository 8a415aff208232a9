#include "SystemFile.h"

#include <QDir>
#include <QFile>

#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <string>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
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

QString Reason(DWORD code)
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

QString LastReason()
{
    return Reason(GetLastError());
}

} // namespace

SystemFile::SystemFile(const QString& path, Opening opening)
    : m_path(path)
{
    const std::wstring native = NativePath(path);
    m_handle
        = CreateFileW(native.c_str(), GENERIC_WRITE, opening == Opening::CreateEmptyExclusive ? 0 : FILE_SHARE_READ,
            nullptr, opening == Opening::Existing ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        fail(Reason(error));
        // Windows reports a folder in the way as a denied access too.
        const DWORD attributes = GetFileAttributesW(native.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        m_accessDenied = error == ERROR_ACCESS_DENIED && !folder;
    }
}

bool SystemFile::isOpen() const
{
    return m_handle != INVALID_HANDLE_VALUE;
}

bool SystemFile::write(const char* data, std::size_t size)
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(m_handle, data, chunk, &written, nullptr))
            return fail(LastReason());
        // A file that takes nothing is full.
        if (written == 0)
            return fail(Reason(ERROR_DISK_FULL));
        data += written;
        size -= written;
    }
    return true;
}

bool SystemFile::setContents(const QByteArray& bytes)
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    LARGE_INTEGER start {};
    if (!SetFilePointerEx(m_handle, start, nullptr, FILE_BEGIN))
        return fail(LastReason());
    if (!write(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return false;
    return SetEndOfFile(m_handle) || fail(LastReason());
}

bool SystemFile::flushToDisk()
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    return FlushFileBuffers(m_handle) || fail(LastReason());
}

bool SystemFile::close()
{
    if (!isOpen())
        return fail(Reason(ERROR_INVALID_HANDLE));
    const bool closed = CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    return closed || fail(LastReason());
}

bool SystemFile::renameOver(const QString& target)
{
    return MoveFileExW(NativePath(m_path).c_str(), NativePath(target).c_str(),
               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
        || fail(LastReason());
}

#else

namespace
{

QString Reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString LastReason()
{
    return Reason(errno);
}

} // namespace

SystemFile::SystemFile(const QString& path, Opening opening)
    : m_path(path)
{
    int flags = O_WRONLY | O_CLOEXEC;
    if (opening != Opening::Existing)
        flags |= O_CREAT | O_TRUNC;
    // Never through a link planted under the name.
    if (opening == Opening::CreateEmptyExclusive)
        flags |= O_NOFOLLOW;
    m_descriptor = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (m_descriptor < 0) {
        const int error = errno;
        fail(Reason(error));
        // EPERM: a folder marked immutable.
        m_accessDenied = error == EACCES || error == EPERM;
    }
}

bool SystemFile::isOpen() const
{
    return m_descriptor >= 0;
}

bool SystemFile::write(const char* data, std::size_t size)
{
    if (!isOpen())
        return fail(Reason(EBADF));
    while (size > 0) {
        const ssize_t written = ::write(m_descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return fail(LastReason());
        // A regular file that takes nothing is full.
        if (written == 0)
            return fail(Reason(ENOSPC));
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SystemFile::setContents(const QByteArray& bytes)
{
    if (!isOpen())
        return fail(Reason(EBADF));
    if (::lseek(m_descriptor, 0, SEEK_SET) != 0)
        return fail(LastReason());
    if (!write(bytes.constData(), static_cast<std::size_t>(bytes.size())))
        return false;
    return ::ftruncate(m_descriptor, bytes.size()) == 0 || fail(LastReason());
}

bool SystemFile::flushToDisk()
{
    if (!isOpen())
        return fail(Reason(EBADF));
    return ::fsync(m_descriptor) == 0 || fail(LastReason());
}

bool SystemFile::close()
{
    if (!isOpen())
        return fail(Reason(EBADF));
    // Not retried on EINTR: the descriptor is gone either way.
    const bool closed = ::close(m_descriptor) == 0;
    m_descriptor = -1;
    return closed || fail(LastReason());
}

bool SystemFile::renameOver(const QString& target)
{
    return std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) == 0
        || fail(LastReason());
}

#endif

SystemFile::~SystemFile()
{
    if (isOpen())
        close();
}

bool SystemFile::fail(QString reason)
{
    m_failure = std::move(reason);
    return false;
}
