#include "core/files/FileLock.h"

#include "core/files/FileOpening.h"
#include "os/ErrorText.h"

#include <cerrno>
#include <sys/file.h>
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

// flock locks the open file description, not the process: unlike a classic fcntl lock it keeps out a second open
// in this process too, and closing some other descriptor of the file does not let it go.
FileLock::Outcome FileLock::tryLockOpen()
{
    int result = 0;
    do
        result = ::flock(static_cast<int>(m_handle), LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return Outcome::Held;
    const int error = errno;
    return fail(error == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable, Reason(error));
}

void FileLock::close()
{
    ::close(static_cast<int>(m_handle));
    m_handle = NoFile;
    m_held = false;
}

} // namespace core
