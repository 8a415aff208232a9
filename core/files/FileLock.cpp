#include "core/files/FileLock.h"

#include "core/files/FileOpening.h"

#include <thread>
#include <utility>

namespace core
{

namespace
{

// How often a waiting lock asks again: a holder of IPSet.Ini's lock is done in milliseconds.
constexpr std::chrono::milliseconds RetryInterval { 10 };

} // namespace

FileLock::FileLock(const QString& path, Opening opening)
{
    const FileCreation creation = opening == Opening::Existing ? FileCreation::Existing : FileCreation::IfMissing;
    OpenedFile opened = OpenRegularFile(path, FileUse::Lock, creation);
    // Denied by the folder, for a missing file, or by a file this user may not write, which stays refused.
    if (!opened.isOpen() && opened.denied && creation == FileCreation::IfMissing) {
        const OpenedFile existing = OpenRegularFile(path, FileUse::Lock, FileCreation::Existing);
        m_creationDenied = existing.missing;
        if (!m_creationDenied)
            opened = existing;
    }
    m_handle = opened.handle;
    if (!opened.isOpen())
        fail(Outcome::Unavailable, FailureOf(opened, path));
    else if (opening == Opening::KeptForTheLock)
        keepForWritersOnly();
}

FileLock::~FileLock()
{
    if (isOpen())
        close();
}

bool FileLock::isOpen() const
{
    return m_handle != NoFile;
}

FileLock::Outcome FileLock::tryLock()
{
    if (m_held)
        return Outcome::Held;
    if (!isOpen())
        return Outcome::Unavailable;
    const Outcome outcome = tryLockOpen();
    m_held = outcome == Outcome::Held;
    return outcome;
}

FileLock::Outcome FileLock::lock(std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    Outcome outcome = tryLock();
    while (outcome == Outcome::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(RetryInterval);
        outcome = tryLock();
    }
    return outcome;
}

FileLock::Outcome FileLock::fail(Outcome outcome, QString reason)
{
    m_failure = std::move(reason);
    return outcome;
}

} // namespace core
