#pragma once

#include <string>

namespace bench
{

// The system's load average over 1, 5 and 15 minutes, or "-" where there is none to read (Linux has one).
std::string LoadAverage();

} // namespace bench
