#include "bench/LoadAverage.h"

#include <fstream>

namespace bench
{

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(file >> one >> five >> fifteen))
        return "-";
    return one + " " + five + " " + fifteen;
}

} // namespace bench
