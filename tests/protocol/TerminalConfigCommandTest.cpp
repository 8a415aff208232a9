#include "TerminalConfigCommand.h"
#include "TextToInt.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

// The page's initial texts.
TerminalConfigFields initialFields(int deviceType)
{
    TerminalConfigFields f;
    f.deviceType = deviceType;
    f.edtUpip = "192.168.1.200";
    f.ectServerIP = "192.168.1.248";
    f.edtNetIP = "192.168.1.1";
    f.edtOrder = "7500";
    f.edtData = "7510";
    f.edtServerPort = "7520";
    f.edtAddress = "200";
    f.edtGPIP = "255.255.255.255";
    f.edtGroupIP = "224.0.1.48";
    f.edtYM = "255.255.255.0";
    f.edtCallIp = "192.168.1.248";
    f.edtID1 = "0";
    f.edtID2 = "0";
    f.edtRadio = "0.0.0.0";
    f.edtAux = "0.0.0.0";
    return f;
}

Bytes commandBytes(const TerminalConfigFields& fields)
{
    const TerminalConfigBuffer buffer = BuildTerminalConfigCommand(fields);
    return Bytes(buffer.begin(), buffer.begin() + TerminalConfigCommandLength);
}

Bytes join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bytes commonHead = { 0x48, 0xC0, 0xA8, 0x01, 0xC8, 0xC0, 0xA8, 0x01, 0xF8, 0xC0, 0xA8, 0x01, 0x01, 0x1D, 0x4C,
    0x1D, 0x56, 0x1D, 0x60, 0xC8, 0x00, 0xFF, 0xFF, 0xFF, 0xFF };
const Bytes twelveZeros(12, 0x00);

TEST(TerminalConfigCommand, Type1WithTheInitialTexts)
{
    EXPECT_EQ(commandBytes(initialFields(1)), join(join(commonHead, { 0xE0, 0x00, 0x01, 0x30 }), twelveZeros));
}

TEST(TerminalConfigCommand, Type4CarriesAlarmHostsAndTheirAddresses)
{
    TerminalConfigFields f = initialFields(4);
    f.edtID1 = "1";
    f.edtID2 = "258";
    EXPECT_EQ(commandBytes(f),
        join(commonHead,
            { 0xE0, 0x00, 0x01, 0x30, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0x01, 0x00, 0x02, 0x01 }));
}

TEST(TerminalConfigCommand, Type6CarriesTheSlaveNumberLowByteFirst)
{
    TerminalConfigFields f = initialFields(6);
    f.edtGroupIP = "3";
    EXPECT_EQ(commandBytes(f), join(join(commonHead, { 0x03, 0x00, 0x00, 0x00 }), twelveZeros));
}

TEST(TerminalConfigCommand, Type13CarriesMaskServerAndTwoMulticastAddresses)
{
    TerminalConfigFields f = initialFields(13);
    f.edtRadio = "239.1.2.3";
    f.edtAux = "239.4.5.6";
    EXPECT_EQ(commandBytes(f),
        join(commonHead,
            { 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0xEF, 0x01, 0x02, 0x03, 0xEF, 0x04, 0x05, 0x06 }));
    EXPECT_EQ(commandBytes(initialFields(13)),
        join(commonHead, { 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST(TerminalConfigCommand, Type13NeverReadsTheGroupField)
{
    TerminalConfigFields f = initialFields(13);
    for (const char* group : { "", "0", "not an address" }) {
        f.edtGroupIP = group;
        EXPECT_NO_THROW(BuildTerminalConfigCommand(f)) << group;
    }
}

TEST(TerminalConfigCommand, Type5LeavesTheAlarmHostBytesZero)
{
    TerminalConfigFields f = initialFields(5);
    f.edtID1 = "1";
    f.edtID2 = "258";
    EXPECT_EQ(commandBytes(f),
        join(commonHead,
            { 0xE0, 0x00, 0x01, 0x30, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0x00, 0x00, 0x00, 0x00 }));
}

TEST(TerminalConfigCommand, TypesWithOnlyAGroupAddressShareOneLayout)
{
    const Bytes expected = join(join(commonHead, { 0xE0, 0x00, 0x01, 0x30 }), twelveZeros);
    for (int type : { 1, 2, 3, 7, 8, 9, 10, 11, 12 })
        EXPECT_EQ(commandBytes(initialFields(type)), expected) << "type " << type;
}

TEST(TerminalConfigCommand, BytesAfterTheCommandStayZero)
{
    TerminalConfigFields f = initialFields(4);
    f.edtID2 = "65535";
    const TerminalConfigBuffer buffer = BuildTerminalConfigCommand(f);
    for (std::size_t i = TerminalConfigCommandLength; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0) << "byte " << i;
}

TEST(TerminalConfigCommand, NumbersKeepTheirLowSixteenBits)
{
    TerminalConfigFields f = initialFields(1);
    f.edtAddress = "256";
    f.edtOrder = "65536";
    const Bytes bytes = commandBytes(f);
    EXPECT_EQ(bytes[13], 0x00);
    EXPECT_EQ(bytes[14], 0x00);
    EXPECT_EQ(bytes[19], 0x00);
    EXPECT_EQ(bytes[20], 0x01);
}

TEST(TerminalConfigCommand, AddressesAreTrimmedButNumbersAreNot)
{
    TerminalConfigFields f = initialFields(1);
    f.edtUpip = " \t192.168.1.200  ";
    f.edtOrder = "  7500";
    EXPECT_EQ(commandBytes(f), commandBytes(initialFields(1)));

    f.edtOrder = "7500 ";
    EXPECT_THROW(BuildTerminalConfigCommand(f), ConversionError);
}

struct BadFields {
    const char* name;
    int deviceType;
    void (*spoil)(TerminalConfigFields&);
    const char* failingText;
};

void PrintTo(const BadFields& row, std::ostream* out)
{
    *out << row.name;
}

class TerminalConfigCommandFails : public testing::TestWithParam<BadFields>
{
};

TEST_P(TerminalConfigCommandFails, NamesTheFirstBadFieldInBuildOrder)
{
    TerminalConfigFields f = initialFields(GetParam().deviceType);
    GetParam().spoil(f);
    try {
        BuildTerminalConfigCommand(f);
        FAIL() << "built with bad fields";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.text(), GetParam().failingText);
    }
}

INSTANTIATE_TEST_SUITE_P(ErrorOrder, TerminalConfigCommandFails,
    testing::Values(BadFields { "ServerBeforePort", 1,
                        [](TerminalConfigFields& f) {
                            f.edtOrder = "p";
                            f.ectServerIP = "s.1.1.1";
                        },
                        "s" },
        BadFields { "PortBeforeBroadcast", 1,
            [](TerminalConfigFields& f) {
                f.edtGPIP = "g.1.1.1";
                f.edtServerPort = "sp";
            },
            "sp" },
        BadFields { "AddressBeforeGroup", 1,
            [](TerminalConfigFields& f) {
                f.edtGroupIP = "x";
                f.edtAddress = "a";
            },
            "a" },
        BadFields { "HiddenGroupLeftAtZero", 1, [](TerminalConfigFields& f) { f.edtGroupIP = "0"; }, "" },
        BadFields { "GroupBeforeMask", 4,
            [](TerminalConfigFields& f) {
                f.edtYM = "m.0.0.0";
                f.edtGroupIP = "";
            },
            "" },
        BadFields { "AlarmHostBeforeIds", 4,
            [](TerminalConfigFields& f) {
                f.edtID1 = "i";
                f.edtCallIp = "c.1.1.1";
            },
            "c" },
        BadFields {
            "SlaveNumberIsANumber", 6, [](TerminalConfigFields& f) { f.edtGroupIP = "224.0.1.48"; }, "224.0.1.48" },
        BadFields { "Type5IgnoresIds", 5,
            [](TerminalConfigFields& f) {
                f.edtID1 = "i";
                f.edtCallIp = "c.1.1.1";
            },
            "c" },
        BadFields { "RadioBeforeAux", 13,
            [](TerminalConfigFields& f) {
                f.edtAux = "x.0.0.0";
                f.edtRadio = "r.0.0.0";
            },
            "r" }),
    [](const testing::TestParamInfo<BadFields>& info) { return std::string(info.param.name); });

} // namespace
