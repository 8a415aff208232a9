#include "core/files/FileLock.h"

#include "core/files/FileOpening.h"
#include "os/ErrorText.h"

#include <windows.h>

namespace core
{

namespace
{

QString Reason(DWORD code)
{
    return QString::fromStdString(os::ErrorText(code));
}

HANDLE HandleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Windows' locks keep every other handle from the bytes they cover, this process's own included. The byte locked
// lies far past any end a file of the tool's can reach, so the file itself stays free to read and write.
constexpr DWORD LockedByteOffsetHigh = 0x40000000;

} // namespace

// Who may read the file is its folder's access list, inherited: the permission bits it would change are POSIX's.
void FileLock::keepForWritersOnly()
{
}

FileLock::Outcome FileLock::tryLockOpen()
{
    OVERLAPPED at {};
    at.OffsetHigh = LockedByteOffsetHigh;
    if (LockFileEx(HandleOf(m_handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return Outcome::Held;
    const DWORD error = GetLastError();
    return fail(error == ERROR_LOCK_VIOLATION ? Outcome::Busy : Outcome::Unavailable, Reason(error));
}

// Closing the handle lets the lock go.
void FileLock::close()
{
    CloseHandle(HandleOf(m_handle));
    m_handle = NoFile;
    m_held = false;
}

} // namespace core
