#include "bench/ProcessMeters.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace bench
{

namespace
{

// A line "key: <kilobytes> kB" of /proc/self/status.
std::optional<double> StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    return std::nullopt;
}

} // namespace

ThreadId CurrentThread()
{
    return static_cast<ThreadId>(syscall(SYS_gettid));
}

std::vector<ThreadId> ProcessThreads()
{
    std::vector<ThreadId> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.push_back(std::stol(entry.path().filename().string()));
    return threads;
}

std::optional<double> ThreadCpuMilliseconds(ThreadId thread)
{
    // The kernel's CPU clock of one thread, made from its number as glibc's pthread_getcpuclockid makes it: a
    // pthread_t is known only to the code that started the thread. /proc's figures count in 10 ms ticks.
    constexpr clockid_t PerThreadScheduledTime = 6;
    const auto clock = static_cast<clockid_t>(~static_cast<unsigned>(thread) << 3 | PerThreadScheduledTime);
    timespec used {};
    if (clock_gettime(clock, &used) != 0)
        return std::nullopt;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

std::optional<double> ResidentBytes()
{
    return StatusBytes("VmRSS:");
}

std::optional<double> PeakResidentBytes()
{
    return StatusBytes("VmHWM:");
}

void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace bench
