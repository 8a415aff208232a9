#pragma once

#include <QString>

#include <chrono>
#include <cstdint>

namespace core
{

// A lock on a file that one open of it holds at a time: another process, or another open in this one, is kept
// out until the holder lets go or ends, and a killed process holds nothing. It binds only those who ask for it,
// and leaves the file's bytes free to read and write.
class FileLock
{
public:
    enum class Opening {
        CreateIfMissing, // a file kept for the lock alone, made on first use and never removed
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

    // Whether the opening failed because the system denied the access, as a folder that takes no new files does.
    bool accessDenied() const { return m_accessDenied; }
    const QString& failure() const { return m_failure; }

    // Takes the lock if it is free now.
    Outcome tryLock();
    // Takes the lock, waiting for it at most wait.
    Outcome lock(std::chrono::milliseconds wait);

private:
    bool isOpen() const;
    Outcome fail(Outcome outcome, QString reason);
    // The platform halves: FileLockPosix.cpp and FileLockWindows.cpp.
    Outcome tryLockOpen();
    void close();

    // A HANDLE on Windows, a descriptor on POSIX.
    std::intptr_t m_handle;
    bool m_accessDenied = false;
    bool m_held = false;
    QString m_failure;
};

} // namespace core
