#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace core
{

// A file written through the system's own calls, so that every write, the flush to the disk and the close
// report their own failure. Qt's file classes buffer, and a buffered write that fails last can go unseen.
// Only a regular file is ever written: a link under the name is never followed, and a folder, a pipe or a device
// there is refused, a pipe without waiting for a reader. A step that fails returns false and leaves the system's
// reason in failure(). One thread at a time may use it.
class SystemFile
{
public:
    enum class Opening {
        // A new file only: the opening fails when anything has the name, a link included, so two writers can
        // never share the file nor a link send the bytes elsewhere. Others may read it while it is open.
        CreateEmptyExclusive,
        // As CreateEmptyExclusive, a file that only this user may read or write.
        CreatePrivateExclusive,
        Existing, // an existing file, its bytes untouched until written
    };

    SystemFile(const QString& path, Opening opening);
    ~SystemFile();
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    bool isOpen() const;
    // Whether the opening failed because the system denied the access, as a folder that takes no new files
    // does; a folder in the way of the file is no such denial.
    bool accessDenied() const { return m_accessDenied; }
    // Whether an exclusive creation failed because something already has the name.
    bool nameTaken() const { return m_nameTaken; }
    // The system's own words for the last step that failed.
    const QString& failure() const { return m_failure; }

    // Writes all of data where the last write ended.
    bool write(const char* data, std::size_t size);
    // The next write starts at offset from the file's start.
    bool seek(std::int64_t offset);
    // Cuts the file after size bytes, or makes it that long.
    bool resize(std::int64_t size);
    // Makes sure the disk has room for the file to hold size bytes, its bytes and its length left as they are, so
    // that a write of that many fails here for want of room rather than later. Where the file system cannot
    // reserve room, the write is left to find out.
    bool reserve(std::int64_t size);
    // Makes the file hold exactly bytes: written from its start, then cut after them.
    bool setContents(const QByteArray& bytes);
    // Returns once the written bytes are on the disk.
    bool flushToDisk();
    // Closing a file that is not open fails.
    bool close();
    // Puts the file, once closed, in the place of the file at target in one step of the system, replacing it.
    bool renameOver(const QString& target);

private:
    bool fail(QString reason);

    const QString m_path;
    // A HANDLE on Windows, a descriptor on POSIX: SystemFileWindows.cpp and SystemFilePosix.cpp hold the halves.
    std::intptr_t m_handle;
    bool m_accessDenied = false;
    bool m_nameTaken = false;
    QString m_failure;
};

// The bytes of the regular file at path, read through the system's calls as SystemFile writes them and refused
// alike when the name holds something else; nothing, with the reason in failure, when that fails.
std::optional<QByteArray> ReadRegularFile(const QString& path, QString& failure);

// Whether the regular file at path holds exactly bytes, read back piece by piece into a small buffer: a check of a
// large file costs no copy of it. Nothing, with the reason in failure, when it cannot be read.
std::optional<bool> HoldsExactly(const QString& path, QByteArrayView bytes, QString& failure);

} // namespace core
