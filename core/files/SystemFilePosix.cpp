#include "core/files/SystemFile.h"

#include "core/files/FileOpening.h"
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

// Small enough to stay in the processor's cache and to come from the heap, not from pages of its own.
constexpr qsizetype ReadBackPiece = 64 * 1024;

} // namespace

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

bool SystemFile::reserve(std::int64_t size)
{
    if (!isOpen())
        return fail(Reason(EBADF));
    if (size <= 0)
        return true;
    int result = 0;
    do
        result = ::fallocate(DescriptorOf(m_handle), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS || fail(LastReason());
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
    m_handle = NoFile;
    return closed || fail(LastReason());
}

bool SystemFile::renameOver(const QString& target)
{
    return std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) == 0
        || fail(LastReason());
}

std::optional<QByteArray> ReadRegularFile(const QString& path, QString& failure)
{
    const OpenedFile opened = OpenRegularFile(path, FileUse::Read, FileCreation::Existing);
    if (!opened.isOpen()) {
        failure = FailureOf(opened, path);
        return std::nullopt;
    }
    const int descriptor = DescriptorOf(opened.handle);
    struct stat status;
    // A byte more than the file holds, so that one read finds the end unless the file grows meanwhile.
    QByteArray bytes(
        ::fstat(descriptor, &status) == 0 ? static_cast<qsizetype>(status.st_size) + 1 : 1 << 16, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(2 * bytes.size());
        const ssize_t got = ::read(descriptor, bytes.data() + filled, static_cast<std::size_t>(bytes.size() - filled));
        if (got > 0) {
            filled += got;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        const int error = errno;
        ::close(descriptor);
        if (got < 0) {
            failure = Reason(error);
            return std::nullopt;
        }
        bytes.resize(filled);
        return bytes;
    }
}

std::optional<bool> HoldsExactly(const QString& path, QByteArrayView bytes, QString& failure)
{
    const OpenedFile opened = OpenRegularFile(path, FileUse::Read, FileCreation::Existing);
    if (!opened.isOpen()) {
        failure = FailureOf(opened, path);
        return std::nullopt;
    }
    const int descriptor = DescriptorOf(opened.handle);
    QByteArray piece(ReadBackPiece, Qt::Uninitialized);
    qsizetype compared = 0;
    for (;;) {
        const ssize_t got = ::read(descriptor, piece.data(), static_cast<std::size_t>(piece.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = LastReason();
            ::close(descriptor);
            return std::nullopt;
        }
        if (got == 0 || got > bytes.size() - compared
            || QByteArrayView(piece).first(got) != bytes.sliced(compared, got)) {
            ::close(descriptor);
            return got == 0 && compared == bytes.size();
        }
        compared += got;
    }
}

} // namespace core
