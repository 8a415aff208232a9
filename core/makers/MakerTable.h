#pragma once

#include "core/text/Text.h"

#include <array>
#include <cstdint>
#include <span>

namespace core
{

// The makers of network cards by the blocks of MAC addresses the IEEE assigned them, as the build writes the
// registries into a source (cmake/GenerateMakerTable.cmake): for each block size its prefixes in ascending order
// and, at the same index, where its owner's name starts in names, a run of UTF-8 names each ended by a zero.
struct MakerTable {
    // MA-L: the address's first 24 bits.
    std::span<const std::uint32_t> largePrefixes;
    std::span<const std::uint32_t> largeNames;
    // MA-M: 28 bits.
    std::span<const std::uint32_t> mediumPrefixes;
    std::span<const std::uint32_t> mediumNames;
    // MA-S and the older IAB: 36 bits.
    std::span<const std::uint64_t> smallPrefixes;
    std::span<const std::uint32_t> smallNames;
    std::span<const unsigned char> names;
};

// The maker of the card with address mac: the owner of the smallest block that holds it, since the IEEE's
// registration authority owns the large blocks it hands out in smaller ones. "本地管理地址" for an address with
// the locally administered bit set, shown in the window's language; empty for one in no block.
Text MakerName(const MakerTable& table, const std::array<std::uint8_t, 6>& mac);

} // namespace core
