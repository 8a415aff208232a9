#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

namespace core
{

// A lock on a file that one open of it holds at a time: another process, or another open in this one, is kept
// out until the holder lets go or ends, and a killed process holds nothing. It binds only those who ask for it,
// and leaves the file's bytes free to read and write. Only a writer of the file can take it: the file is opened
// for writing, so a user who may only read it is refused instead of keeping the writers out.
class FileLock
{
public:
    enum class Opening {
        CreateIfMissing, // made on first use
        // A file kept for the lock alone, made on first use and never removed. Whoever may not write it may not
        // read it either, where this user owns it: a reader could hold a lock for reading that keeps every writer
        // out.
        KeptForTheLock,
        Existing, // a file that is there already
    };
    enum class Outcome {
        Held,
        Busy, // someone else holds it
        Unavailable, // the file could not be opened or locked: failure() says why
    };

    // Opens the regular file at path, never through a link under that name.
    FileLock(const QString& path, Opening opening);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Whether the file was missing and could not be made, because its folder takes no new file.
    bool creationDenied() const { return m_creationDenied; }
    const QString& failure() const { return m_failure; }

    // Takes the lock if it is free now.
    Outcome tryLock();
    // Takes the lock, waiting for it at most wait.
    Outcome lock(std::chrono::milliseconds wait);

private:
    bool isOpen() const;
    Outcome fail(Outcome outcome, QString reason);
    // The platform halves: FileLockPosix.cpp and FileLockWindows.cpp.
    void keepForWritersOnly();
    Outcome tryLockOpen();
    void close();

    // A HANDLE on Windows, a descriptor on POSIX.
    std::intptr_t m_handle;
    bool m_creationDenied = false;
    bool m_held = false;
    QString m_failure;
};

} // namespace core
