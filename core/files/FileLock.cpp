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
    OpenedFile opened = OpenRegularFile(
        path, FileUse::Lock, opening == Opening::CreateIfMissing ? FileCreation::IfMissing : FileCreation::Existing);
    // A lock needs no write access: a lock file that another user made is locked all the same.
    if (!opened.isOpen() && opened.denied) {
        const OpenedFile readOnly = OpenRegularFile(path, FileUse::Read, FileCreation::Existing);
        // Missing, in a folder that took no new file: the first refusal says why.
        if (!readOnly.missing)
            opened = readOnly;
    }
    m_handle = opened.handle;
    if (!opened.isOpen()) {
        fail(Outcome::Unavailable, FailureOf(opened, path));
        m_accessDenied = opened.denied;
    }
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
