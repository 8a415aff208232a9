#pragma once

#include "core/makers/MakerTable.h"

// The table the build writes from the small registries in fixture/, by the same step as the program's own.
const core::MakerTable& FixtureMakers();
