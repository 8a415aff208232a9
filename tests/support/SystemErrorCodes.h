#pragma once

#include "os/ErrorText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

// The system's codes for the failures the tests of file writes bring about, whose texts the tool must show.
#ifdef _WIN32
inline constexpr os::ErrorCode AccessDenied = ERROR_ACCESS_DENIED;
inline constexpr os::ErrorCode NoSuchFolder = ERROR_PATH_NOT_FOUND;
inline constexpr os::ErrorCode DiskFull = ERROR_DISK_FULL;
#else
inline constexpr os::ErrorCode AccessDenied = EACCES;
inline constexpr os::ErrorCode NoSuchFolder = ENOENT;
inline constexpr os::ErrorCode DiskFull = ENOSPC;
#endif
