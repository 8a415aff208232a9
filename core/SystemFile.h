#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace core
{

// A file written through the system's own calls, so that every write, the flush to the disk and the close
// report their own failure. Qt's file classes buffer, and a buffered write that fails last can go unseen.
// A step that fails returns false and leaves the system's reason in failure(). One thread at a time may use it.
class SystemFile
{
public:
    enum class Opening {
        CreateEmpty, // a new file, or an existing one cut to nothing
        CreateEmptyExclusive, // the same, but never through a link under the name, nor shared while open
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
    // The system's own words for the last step that failed.
    const QString& failure() const { return m_failure; }

    // Writes all of data where the last write ended.
    bool write(const char* data, std::size_t size);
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
    QString m_failure;
};

} // namespace core
