/*
 * Looks up hardware addresses with core::MakerName() and compares the maker's name as written. The
 * table of cases runs against FixtureMakers(), whose small registries hold the awkward names and
 * nested blocks. The last test asks the program's own RegistryMakers() for a few known blocks. The
 * two tables may name different owners for one block, as they do for 00-50-C2-ED-A, so an
 * expectation from one does not carry over to the other.
 */
#include "core/makers/MakerTable.h"
#include "core/makers/MakerRegistry.h"
#include "core/makers/RegistryMakers.h"
#include "tests/core/makers/FixtureMakers.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{

using rows::PrintTo;
using Mac = std::array<std::uint8_t, 6>;

struct LookupCase {
    const char* name;
    Mac mac;
    // UTF-8 text; empty where no block holds the address.
    const char* maker;
};

class FixtureLookup : public testing::TestWithParam<LookupCase>
{
};

TEST_P(FixtureLookup, NamesTheOwnerOfTheSmallestBlockHoldingTheAddress)
{
    EXPECT_EQ(core::MakerName(FixtureMakers(), GetParam().mac).written(), QString::fromUtf8(GetParam().maker));
}

// The nested cases turn on the length of the shared prefix. 70-B3-D5-F2-F0-00 and
// 70-B3-D5-F2-FF-FF share the 36 bits 70-B3-D5-F2-F and so lie in one small block.
// 70-B3-D5-F3-00-00 shares only the 28 bits 70-B3-D5-F with them and falls to the medium block;
// 70-B3-D5-72-00-00 shares only the 24 bits 70-B3-D5 and falls to the large one. The bit 0x02 of
// the first octet marks a locally administered address: 0xFE has it, 0xFC does not.
INSTANTIATE_TEST_SUITE_P(Registries, FixtureLookup,
    testing::Values(LookupCase { "LargeBlock", { 0x00, 0xD0, 0xEF, 0x12, 0x34, 0x56 }, "IGT" },
        LookupCase { "LowerCaseAssignment", { 0xF4, 0xBD, 0x9E, 0x00, 0x00, 0x01 }, "Cisco Systems, Inc" },
        LookupCase { "HtmlAmpersand", { 0x00, 0x26, 0xBD, 0xFF, 0xFF, 0xFF }, "JTEC Card & Communication Co., Ltd" },
        LookupCase { "HtmlQuotesAndApostrophes", { 0x00, 0x50, 0xC2, 0xED, 0xA0, 0x01 }, "UAB \"SALDA\" 'Vent'" },
        LookupCase { "QuotesBracketsSemicolonBackslash", { 0x4C, 0x2B, 0xDE, 0x01, 0x02, 0x03 },
            "Joint Stock Company \"Svyaz\" [Lab]; Div\\2" },
        LookupCase { "Utf8", { 0x98, 0xBA, 0x39, 0x00, 0x00, 0x00 }, "Jörgen Ångström AB" },
        LookupCase { "BlockWhoseAddressRunsOverTwoLines", { 0xBC, 0x23, 0x92, 0x00, 0x00, 0x00 },
            "BYD Precision Manufacture Company Ltd." },
        LookupCase { "LastBlockOfTheList", { 0xFC, 0xFF, 0xFE, 0xAB, 0xCD, 0xEF }, "Last Block Ltd" },
        // 70-B3-D5 holds a medium block, which holds two small ones.
        LookupCase { "SmallBlockInsideMediumInsideLarge", { 0x70, 0xB3, 0xD5, 0xF2, 0xF0, 0x00 }, "TELEPLATFORMS" },
        LookupCase { "EndOfTheSmallBlock", { 0x70, 0xB3, 0xD5, 0xF2, 0xFF, 0xFF }, "TELEPLATFORMS" },
        LookupCase { "MediumBlockBesideTheSmallOne", { 0x70, 0xB3, 0xD5, 0xF3, 0x00, 0x00 }, "Nested Medium GmbH" },
        LookupCase { "SmallBlockOutsideTheMediumOne", { 0x70, 0xB3, 0xD5, 0x71, 0x9A, 0xBC }, "2M Technology" },
        LookupCase { "RegistrationAuthorityOnlyWhereNoSmallerBlockHolds", { 0x70, 0xB3, 0xD5, 0x72, 0x00, 0x00 },
            "IEEE Registration Authority" },
        LookupCase { "IabBlock", { 0x00, 0x50, 0xC2, 0xED, 0xAF, 0xFF }, "UAB \"SALDA\" 'Vent'" },
        LookupCase { "NextToTheIabBlock", { 0x00, 0x50, 0xC2, 0xED, 0xB0, 0x00 }, "IEEE Registration Authority" },
        LookupCase { "UnknownBetweenBlocks", { 0x00, 0x26, 0xBE, 0x00, 0x00, 0x00 }, "" },
        LookupCase { "UnknownBeforeEveryBlock", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 }, "" },
        LookupCase { "UnknownAfterEveryBlock", { 0xFC, 0xFF, 0xFF, 0x00, 0x00, 0x00 }, "" },
        LookupCase { "LocallyAdministered", { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E }, "本地管理地址" },
        LookupCase {
            "LocallyAdministeredWithOtherBitsOfItsOctet", { 0xFE, 0x00, 0x00, 0x00, 0x00, 0x01 }, "本地管理地址" },
        // The registry lists 02-C0-8C, which has that bit set; the bit wins.
        LookupCase { "LocallyAdministeredInARegistryBlock", { 0x02, 0xC0, 0x8C, 0x00, 0x00, 0x01 }, "本地管理地址" }),
    rows::rowName);

// The program's own table, from the registries of the build machine: blocks that have not changed for years.
TEST(RegistryMakers, HoldsTheRegistriesOfEveryBlockSize)
{
    EXPECT_EQ(core::MakerName(core::RegistryMakers(), { 0xF4, 0xBD, 0x9E, 0x01, 0x02, 0x03 }).written(),
        QStringLiteral("Cisco Systems, Inc"));
    // A small block inside 70-B3-D5: the name of the large block's owner here would mean that the
    // registry of small blocks is not in the table.
    EXPECT_EQ(core::MakerName(core::RegistryMakers(), { 0x70, 0xB3, 0xD5, 0xF2, 0xF0, 0x00 }).written(),
        QStringLiteral("TELEPLATFORMS"));
    EXPECT_EQ(core::MakerName(core::RegistryMakers(), { 0x00, 0x50, 0xC2, 0xED, 0xA0, 0x00 }).written(),
        QStringLiteral("Joint Stock Company \"Svyaz Inginiring M\""));
    // A medium block: its prefix is the 28 bits 20-85-93-B, and the digits after it are free.
    EXPECT_EQ(core::MakerName(core::RegistryMakers(), { 0x20, 0x85, 0x93, 0xB1, 0x23, 0x45 }).written(),
        QStringLiteral("IOG Products LLC"));
    // Compares the characters, not the pointers: the version has to be a text that is not empty.
    EXPECT_STRNE(core::MakerRegistryVersion, "");
}

} // namespace
