#include "core/files/FileLock.h"

#include "os/ErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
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

bool Denied(int error)
{
    // EPERM: a folder marked immutable.
    return error == EACCES || error == EPERM;
}

} // namespace

FileLock::FileLock(const QString& path, Opening opening)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_CLOEXEC | O_NOFOLLOW;
    m_handle = ::open(name.constData(), flags | O_RDWR | (opening == Opening::CreateIfMissing ? O_CREAT : 0), 0666);
    if (m_handle >= 0)
        return;
    int error = errno;
    // A lock needs no write access: a lock file that another user made is locked all the same.
    if (Denied(error)) {
        m_handle = ::open(name.constData(), flags | O_RDONLY);
        if (m_handle >= 0)
            return;
        // Missing, in a folder that took no new file: the first refusal says why.
        if (errno != ENOENT)
            error = errno;
    }
    fail(Outcome::Unavailable, Reason(error));
    m_accessDenied = Denied(error);
}

bool FileLock::isOpen() const
{
    return m_handle >= 0;
}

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
    m_handle = -1;
    m_held = false;
}

} // namespace core
