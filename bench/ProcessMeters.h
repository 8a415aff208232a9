#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

// What the benches read of their own process: its threads' CPU time and its memory. Linux tells all of it
// (ProcessMetersLinux.cpp); elsewhere nothing is measured (ProcessMetersOther.cpp) and the tables say so.
namespace bench
{

// The system's number of a thread.
using ThreadId = long;

ThreadId CurrentThread();
// The process's threads as they are now.
std::vector<ThreadId> ProcessThreads();
// The threads of after that are not in before: those started in between.
inline std::vector<ThreadId> ThreadsStarted(std::vector<ThreadId> before, std::vector<ThreadId> after)
{
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<ThreadId> started;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(started));
    return started;
}
// CPU time, user and system, that a thread of this process has used so far.
std::optional<double> ThreadCpuMilliseconds(ThreadId thread);

std::optional<double> ResidentBytes();
// The most the process has held since it started or since the last ResetPeakResident.
std::optional<double> PeakResidentBytes();
void ResetPeakResident();

} // namespace bench
