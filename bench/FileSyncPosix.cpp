#include "bench/FileSync.h"

#include <unistd.h>

namespace bench
{

void SyncToDisk(std::FILE* file)
{
    std::fflush(file);
    fsync(fileno(file));
}

} // namespace bench
