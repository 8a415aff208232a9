#include "core/files/FileOpening.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core
{

namespace
{

int AccessFlags(FileUse use)
{
    switch (use) {
    case FileUse::Read:
        return O_RDONLY;
    case FileUse::Write:
        return O_WRONLY;
    case FileUse::Lock:
        return O_RDWR;
    }
    return O_RDONLY;
}

int CreationFlags(FileCreation creation)
{
    switch (creation) {
    case FileCreation::Existing:
        return 0;
    case FileCreation::New:
    case FileCreation::NewPrivate:
        return O_CREAT | O_EXCL;
    case FileCreation::IfMissing:
        return O_CREAT;
    }
    return 0;
}

bool NotRegularAt(const QByteArray& name)
{
    struct stat status;
    return ::lstat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

} // namespace

// O_NONBLOCK keeps the opening of a pipe or a device from waiting for its other end; it is taken off again once
// the descriptor is known to be a regular file's, which never blocks anyway. A link under the name fails with
// ELOOP, a folder with EISDIR: both are told as what they are.
OpenedFile OpenRegularFile(const QString& path, FileUse use, FileCreation creation)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = AccessFlags(use) | CreationFlags(creation) | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
    const mode_t mode = creation == FileCreation::NewPrivate ? 0600 : 0666;
    int descriptor = -1;
    do
        descriptor = ::open(name.constData(), flags | O_NONBLOCK, mode);
    while (descriptor < 0 && errno == EINTR);
    OpenedFile opened;
    if (descriptor < 0) {
        const int error = errno;
        opened.error = static_cast<os::ErrorCode>(error);
        opened.missing = error == ENOENT;
        opened.notRegular = !opened.missing && NotRegularAt(name);
        // EPERM: a folder marked immutable.
        opened.denied = error == EACCES || error == EPERM;
        opened.nameTaken = error == EEXIST;
        return opened;
    }
    struct stat status;
    if (::fstat(descriptor, &status) != 0) {
        opened.error = static_cast<os::ErrorCode>(errno);
    } else if (!S_ISREG(status.st_mode)) {
        opened.notRegular = true;
    } else if (::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        opened.error = static_cast<os::ErrorCode>(errno);
    } else {
        opened.handle = descriptor;
        return opened;
    }
    ::close(descriptor);
    return opened;
}

FileKind KindOfFileAt(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Regular;
    if (S_ISDIR(status.st_mode))
        return FileKind::Folder;
    return S_ISREG(status.st_mode) ? FileKind::Regular : FileKind::Other;
}

} // namespace core
