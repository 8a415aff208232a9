/*
 * Checks the printed form of MAC addresses against literals, with cases for leading zeros, for
 * letters and for the highest byte value.
 */
#include "net/MacAddress.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

namespace
{

using rows::PrintTo;
struct MacCase {
    const char* name;
    net::MacAddress mac;
    const char* text;
};

class MacText : public testing::TestWithParam<MacCase>
{
};

TEST_P(MacText, IsSixUpperCaseHexPairsJoinedByDashes)
{
    // Qualified because the fixture is also called MacText; the plain name would mean that class
    // here.
    EXPECT_EQ(net::MacText(GetParam().mac), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Addresses, MacText,
    testing::Values(MacCase { "Mixed", { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E }, "02-1A-2B-3C-4D-5E" },
        MacCase { "SmallBytesKeepTheirLeadingZero", { 0x00, 0x01, 0x0A, 0x0F, 0x10, 0x09 }, "00-01-0A-0F-10-09" },
        MacCase { "AllBitsSet", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, "FF-FF-FF-FF-FF-FF" },
        MacCase { "HighNibbles", { 0xA0, 0xB1, 0xC2, 0xD3, 0xE4, 0xF5 }, "A0-B1-C2-D3-E4-F5" }),
    rows::rowName);

} // namespace
