#pragma once

#include <string>

// The operating system's own words for an error code, for the messages the tool shows. Standard C++ and the
// system's API only, so that every layer may use it.
namespace os
{

// An errno value on POSIX, a Win32 or Winsock error code on Windows.
using ErrorCode = unsigned long;

// UTF-8, without the trailing line break Windows puts after its texts; "System error <code>" where the system
// has no text for the code.
std::string ErrorText(ErrorCode code);

// The code of the calling thread's last failed system call: errno, or GetLastError().
ErrorCode LastErrorCode();

} // namespace os
