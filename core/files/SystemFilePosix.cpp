#include "core/files/SystemFile.h"

#include "os/ErrorText.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core
{

namespace
{

QString Reason(int code)
{
    return QString::fromStdString(os::ErrorText(static_cast<os::ErrorCode>(code)));
}

QString LastReason()
{
    return Reason(errno);
}

int DescriptorOf(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

} // namespace

SystemFile::SystemFile(const QString& path, Opening opening)
    : m_path(path)
{
    int flags = O_WRONLY | O_CLOEXEC;
    // O_EXCL alone already refuses a link under the name; O_NOFOLLOW says so again.
    if (opening == Opening::CreateEmptyExclusive)
        flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    m_handle = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (m_handle < 0) {
        const int error = errno;
        fail(Reason(error));
        // EPERM: a folder marked immutable.
        m_accessDenied = error == EACCES || error == EPERM;
        m_nameTaken = error == EEXIST;
    }
}

bool SystemFile::isOpen() const
{
    return m_handle >= 0;
}

bool SystemFile::write(const char* data, std::size_t size)
{
    if (!isOpen())
        return fail(Reason(EBADF));
    while (size > 0) {
        const ssize_t written = ::write(DescriptorOf(m_handle), data, size);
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

bool SystemFile::seek(std::int64_t offset)
{
    if (!isOpen())
        return fail(Reason(EBADF));
    return ::lseek(DescriptorOf(m_handle), static_cast<off_t>(offset), SEEK_SET) == offset || fail(LastReason());
}

bool SystemFile::resize(std::int64_t size)
{
    if (!isOpen())
        return fail(Reason(EBADF));
    return ::ftruncate(DescriptorOf(m_handle), static_cast<off_t>(size)) == 0 || fail(LastReason());
}

bool SystemFile::flushToDisk()
{
    if (!isOpen())
        return fail(Reason(EBADF));
    return ::fsync(DescriptorOf(m_handle)) == 0 || fail(LastReason());
}

bool SystemFile::close()
{
    if (!isOpen())
        return fail(Reason(EBADF));
    // Not retried on EINTR: the descriptor is gone either way.
    const bool closed = ::close(DescriptorOf(m_handle)) == 0;
    m_handle = -1;
    return closed || fail(LastReason());
}

bool SystemFile::renameOver(const QString& target)
{
    return std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) == 0
        || fail(LastReason());
}

bool IsOwnRegularFile(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)
        && status.st_uid == ::geteuid();
}

} // namespace core
