#include "protocol/AddressEncoding.h"
#include "protocol/TextToInt.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

namespace protocol
{

namespace
{

using rows::PrintTo;
struct AddressCase {
    const char* text;
    Octets octets;
};

class IPstrToByteConverts : public testing::TestWithParam<AddressCase>
{
};

TEST_P(IPstrToByteConverts, GivesTheFourOctetsFirstOctetFirst)
{
    std::uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    EXPECT_TRUE(IPstrToByte(GetParam().text, b1, b2, b3, b4));
    EXPECT_EQ((Octets { b1, b2, b3, b4 }), GetParam().octets);
}

// Each part is read as an integer and cut to its low eight bits instead of being range-checked:
// 256 gives 0, 300 (0x12C) gives 0x2C and -1 gives 0xFF. A leading space and hexadecimal with $ or
// 0x are accepted too.
INSTANTIATE_TEST_SUITE_P(Addresses, IPstrToByteConverts,
    testing::Values(AddressCase { "192.168.1.200", { 0xC0, 0xA8, 0x01, 0xC8 } },
        AddressCase { "224.0.1.48", { 0xE0, 0x00, 0x01, 0x30 } },
        AddressCase { "255.255.255.0", { 0xFF, 0xFF, 0xFF, 0x00 } },
        AddressCase { "10.0.0.256", { 0x0A, 0x00, 0x00, 0x00 } },
        AddressCase { "300.1.1.1", { 0x2C, 0x01, 0x01, 0x01 } }, AddressCase { "-1.0.0.0", { 0xFF, 0x00, 0x00, 0x00 } },
        AddressCase { "1. 2.3.4", { 0x01, 0x02, 0x03, 0x04 } },
        AddressCase { "$C0.0xA8.1.1", { 0xC0, 0xA8, 0x01, 0x01 } }));

struct FailingAddress {
    const char* text;
    const char* failingPart;
};

class IPstrToByteFails : public testing::TestWithParam<FailingAddress>
{
};

TEST_P(IPstrToByteFails, NamesThePartThatFailed)
{
    std::uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    try {
        IPstrToByte(GetParam().text, b1, b2, b3, b4);
        FAIL() << "converted " << GetParam().text;
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.text(), GetParam().failingPart);
        EXPECT_EQ(
            std::string(error.what()), "'" + std::string(GetParam().failingPart) + "' is not a valid integer value");
    }
}

// The fourth part is all that follows the third dot, so "1.2.3.4.5" fails on "4.5". A missing part
// fails as an empty text. A space after a number is refused, although one before it is not.
INSTANTIATE_TEST_SUITE_P(Addresses, IPstrToByteFails,
    testing::Values(FailingAddress { "1.2.3", "" }, FailingAddress { "1.2.3.4.5", "4.5" },
        FailingAddress { "1..3.4", "" }, FailingAddress { ".1.2.3", "" }, FailingAddress { "1.2.3.", "" },
        FailingAddress { "1 .2.3.4", "1 " }, FailingAddress { "", "" }, FailingAddress { "0", "" },
        FailingAddress { "a.b.c.d", "a" }, FailingAddress { "1.2.3.4 ", "4 " }));

// The parts before their cut to bytes, so that a caller can refuse those a byte cannot hold.
TEST(IPstrToParts, GivesThePartsValuesUncut)
{
    EXPECT_EQ(IPstrToParts("192.168.1.2555"), (AddressParts { 192, 168, 1, 2555 }));
    EXPECT_EQ(IPstrToParts("-1. 2.$100.0x7FFFFFFF"), (AddressParts { -1, 2, 256, 2147483647 }));
    EXPECT_THROW(IPstrToParts("300.1.1.x"), ConversionError);
}

TEST(IPstrToByte, LeavesTheCallersTextUnchanged)
{
    const std::string text = "192.168.1.200";
    std::uint8_t b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    IPstrToByte(text, b1, b2, b3, b4);
    EXPECT_EQ(text, "192.168.1.200");
}

struct Field16Case {
    std::int32_t value;
    Field16 hiLo;
};

void PrintTo(const Field16Case& row, std::ostream* out)
{
    *out << row.value;
}

class Field16Encoding : public testing::TestWithParam<Field16Case>
{
};

TEST_P(Field16Encoding, HiLoAndLoHiAreTheTwoOrdersOfTheSameBytes)
{
    const Field16 hiLo = GetParam().hiLo;
    EXPECT_EQ(IntToHiLo(GetParam().value), hiLo);
    // The expected low-first field is the swapped high-first one, so the table needs only one
    // order.
    EXPECT_EQ(IntToLoHi(GetParam().value), (Field16 { hiLo[1], hiLo[0] }));
}

// 7500 is 29 * 256 + 76, hence 0x1D, 0x4C. For -300 the quotient by 256 truncates to -1, hence
// 0xFF, where two's complement would give 0xFE.
INSTANTIATE_TEST_SUITE_P(Values, Field16Encoding,
    testing::Values(Field16Case { 7500, { 0x1D, 0x4C } }, Field16Case { 200, { 0x00, 0xC8 } },
        Field16Case { 258, { 0x01, 0x02 } }, Field16Case { 65535, { 0xFF, 0xFF } },
        Field16Case { 65536, { 0x00, 0x00 } },
        // Negative values take the high byte from the truncated quotient, not from two's complement.
        Field16Case { -1, { 0x00, 0xFF } }, Field16Case { -300, { 0xFF, 0xD4 } }));

TEST(LowByte, KeepsTheLowEightBitsInTwosComplement)
{
    EXPECT_EQ(LowByte(255), 255);
    EXPECT_EQ(LowByte(256), 0);
    EXPECT_EQ(LowByte(300), 44);
    EXPECT_EQ(LowByte(-1), 255);
    EXPECT_EQ(LowByte(-2), 254);
}

TEST(TrimControl, RemovesCodesUpTo32FromBothEndsOnly)
{
    EXPECT_EQ(TrimControl(" \t\r\n192.168.1.1 \x01"), "192.168.1.1");
    EXPECT_EQ(TrimControl("1 2"), "1 2");
    EXPECT_EQ(TrimControl("   "), "");
    // In UTF-8 these characters consist of bytes above 127. Compared as signed char they would be
    // negative and count as control codes, so this row guards against trimming them.
    EXPECT_EQ(TrimControl("本地连接 "), "本地连接");
}

} // namespace

} // namespace protocol
