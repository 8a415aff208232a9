#include "core/files/FileLock.h"

#include "os/ErrorText.h"

#include <QDir>

#include <windows.h>

#include <string>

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

FileLock::FileLock(const QString& path, Opening opening)
{
    // Every sharing allowed, so the lock's handle never stands in the way of a write, a rename or a removal; a
    // link is opened as itself.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle
        = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            opening == Opening::CreateIfMissing ? OPEN_ALWAYS : OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        fail(Outcome::Unavailable, Reason(error));
        // Windows reports a folder in the way as a denied access too.
        const DWORD attributes = GetFileAttributesW(native.c_str());
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        m_accessDenied = error == ERROR_ACCESS_DENIED && !folder;
    }
}

bool FileLock::isOpen() const
{
    return HandleOf(m_handle) != INVALID_HANDLE_VALUE;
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
    m_handle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
    m_held = false;
}

} // namespace core
