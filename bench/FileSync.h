#pragma once

#include <cstdio>

namespace bench
{

// Returns once what was written to the file is on the disk: fsync (FileSyncPosix.cpp), _commit on Windows
// (FileSyncWindows.cpp).
void SyncToDisk(std::FILE* file);

} // namespace bench
