#include "core/files/FileLock.h"

#include "core/files/FileOpening.h"
#include "os/ErrorText.h"

#include <cerrno>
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

} // namespace

// Read only where write: each class of users (the group, the others) that may not write the file loses the
// right to read it. Only the owner may change the bits; for anyone else's file they stay as they are.
void FileLock::keepForWritersOnly()
{
    struct stat status;
    if (::fstat(static_cast<int>(m_handle), &status) != 0 || status.st_uid != ::geteuid())
        return;
    mode_t mode = status.st_mode & 07777;
    if (!(mode & S_IWGRP))
        mode &= ~S_IRGRP;
    if (!(mode & S_IWOTH))
        mode &= ~S_IROTH;
    if (mode != (status.st_mode & 07777))
        ::fchmod(static_cast<int>(m_handle), mode);
}

// A lock of the open file description (F_OFD_SETLK), not of the process: unlike a classic fcntl lock it keeps out
// a second open in this process too, and closing some other descriptor of the file does not let it go. A lock for
// writing needs a descriptor open for writing.
FileLock::Outcome FileLock::tryLockOpen()
{
    struct flock whole {
    };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    int result = 0;
    do
        result = ::fcntl(static_cast<int>(m_handle), F_OFD_SETLK, &whole);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Outcome::Held;
    const int error = errno;
    return fail(error == EAGAIN || error == EACCES ? Outcome::Busy : Outcome::Unavailable, Reason(error));
}

void FileLock::close()
{
    ::close(static_cast<int>(m_handle));
    m_handle = NoFile;
    m_held = false;
}

} // namespace core
