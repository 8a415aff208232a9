#include "core/files/FileLock.h"

#include <thread>
#include <utility>

namespace core
{

namespace
{

// How often a waiting lock asks again: a holder of IPSet.Ini's lock is done in milliseconds.
constexpr std::chrono::milliseconds RetryInterval { 10 };

} // namespace

FileLock::~FileLock()
{
    if (isOpen())
        close();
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
