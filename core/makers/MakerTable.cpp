/*
 * Packs the six address bytes into one number and binary-searches its leading bits in each prefix
 * list in turn, going on to the next larger block size only when the smaller one has no match.
 */
#include "core/makers/MakerTable.h"

#include <algorithm>

namespace core
{

namespace
{

constexpr std::uint8_t LocallyAdministeredBit = 0x02;

std::uint64_t AddressBits(const std::array<std::uint8_t, 6>& mac)
{
    std::uint64_t bits = 0;
    for (const std::uint8_t byte : mac)
        bits = bits << 8 | byte;
    return bits;
}

// The name of the block whose prefix is the address's first prefixBits bits, or nothing.
template <typename Prefix>
const unsigned char* BlockName(std::span<const Prefix> prefixes, std::span<const std::uint32_t> nameStarts,
    std::span<const unsigned char> names, std::uint64_t address, int prefixBits)
{
    // Shifts off all but the leading prefixBits of the 48: with 28 the shift is 20, and
    // A0B1C2D3E4F5 leaves A0B1C2D.
    const auto prefix = static_cast<Prefix>(address >> (48 - prefixBits));
    const auto found = std::lower_bound(prefixes.begin(), prefixes.end(), prefix);
    // The search stops at the first prefix not below the wanted one, which may be a neighbouring
    // block's, so only an equal one counts.
    if (found == prefixes.end() || *found != prefix)
        return nullptr;
    return names.data() + nameStarts[static_cast<std::size_t>(found - prefixes.begin())];
}

} // namespace

Text MakerName(const MakerTable& table, const std::array<std::uint8_t, 6>& mac)
{
    if ((mac[0] & LocallyAdministeredBit) != 0)
        return Text::translate("MakerTable", "本地管理地址");
    const std::uint64_t address = AddressBits(mac);
    const unsigned char* name = BlockName(table.smallPrefixes, table.smallNames, table.names, address, 36);
    if (name == nullptr)
        name = BlockName(table.mediumPrefixes, table.mediumNames, table.names, address, 28);
    if (name == nullptr)
        name = BlockName(table.largePrefixes, table.largeNames, table.names, address, 24);
    return name == nullptr ? Text() : Text::plain(QString::fromUtf8(reinterpret_cast<const char*>(name)));
}

} // namespace core
