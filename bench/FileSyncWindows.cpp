#include "bench/FileSync.h"

#include <io.h>

namespace bench
{

void SyncToDisk(std::FILE* file)
{
    std::fflush(file);
    _commit(_fileno(file));
}

} // namespace bench
