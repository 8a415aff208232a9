#pragma once

#include "core/makers/MakerTable.h"

namespace core
{

// The IEEE's registries (MA-L, MA-M, MA-S and IAB) as Debian's ieee-data package ships them, written into the
// program at build time; core/makers/MakerRegistry.h names the package's version.
const MakerTable& RegistryMakers();

} // namespace core
