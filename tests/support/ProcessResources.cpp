/*
 * Counts the handles and threads the process holds at this moment, through the Windows API or by
 * counting entries under /proc. A test takes a count before and after the work and compares the
 * two.
 */
#include "tests/support/ProcessResources.h"

#ifdef _WIN32
#include <windows.h>

#include <tlhelp32.h>
#else
#include <filesystem>
#include <iterator>
#include <system_error>
#endif

#ifdef _WIN32
std::optional<std::size_t> OpenHandleCount()
{
    DWORD count = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &count))
        return std::nullopt;
    return count;
}

std::optional<std::size_t> ThreadCount()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::size_t count = 0;
    THREADENTRY32 entry {};
    // Thread32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof entry;
    // The snapshot covers the threads of the whole system, so only those owned by this process are
    // added.
    for (BOOL found = Thread32First(snapshot, &entry); found; found = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}
#else
namespace
{

std::optional<std::size_t> EntriesOf(const char* directory)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error)
        return std::nullopt;
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

} // namespace

std::optional<std::size_t> OpenHandleCount()
{
    // The descriptor opened for the listing is counted too, equally in each call, so it cancels
    // out in a comparison.
    return EntriesOf("/proc/self/fd");
}

std::optional<std::size_t> ThreadCount()
{
    return EntriesOf("/proc/self/task");
}
#endif
