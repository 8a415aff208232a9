#include "bench/ProcessMeters.h"

namespace bench
{

ThreadId CurrentThread()
{
    return 0;
}

std::vector<ThreadId> ProcessThreads()
{
    return {};
}

std::optional<double> ThreadCpuMilliseconds(ThreadId)
{
    return std::nullopt;
}

std::optional<double> ResidentBytes()
{
    return std::nullopt;
}

std::optional<double> PeakResidentBytes()
{
    return std::nullopt;
}

void ResetPeakResident()
{
}

} // namespace bench
