#include "protocol/TerminalConfigCommand.h"
#include "protocol/TextToInt.h"
#include "tests/support/DeviceTypeName.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace protocol
{

namespace
{

using rows::PrintTo;
using enum DeviceType;
using Bytes = std::vector<std::uint8_t>;
using F = TerminalConfigFields;

// The page's initial texts.
TerminalConfigFields initialFields(DeviceType deviceType)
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
    // The buffer may be longer than the command, so only the command's own bytes are compared.
    return Bytes(buffer.begin(), buffer.begin() + TerminalConfigCommandLength);
}

// The first argument is taken by value, so the shared constants passed in stay unchanged.
Bytes join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// After 0x48 come edtUpip, ectServerIP and edtNetIP, then edtOrder, edtData and edtServerPort with
// the high byte first (7500 is 0x1D, 0x4C). edtAddress has the low byte first, so 200 is 0xC8,
// 0x00. edtGPIP ends the head.
const Bytes commonHead = { 0x48, 0xC0, 0xA8, 0x01, 0xC8, 0xC0, 0xA8, 0x01, 0xF8, 0xC0, 0xA8, 0x01, 0x01, 0x1D, 0x4C,
    0x1D, 0x56, 0x1D, 0x60, 0xC8, 0x00, 0xFF, 0xFF, 0xFF, 0xFF };
const Bytes twelveZeros(12, 0x00);

// Bytes 25 to 40, the part of the command that differs by type; bytes 0 to 24 are commonHead.
struct TypeLayout {
    const char* name;
    DeviceType type;
    void (*edit)(TerminalConfigFields&); // nothing: the initial texts
    Bytes tail;
};

class TerminalConfigCommandOfType : public testing::TestWithParam<TypeLayout>
{
};

TEST_P(TerminalConfigCommandOfType, FillsTheBytesOfItsType)
{
    const TypeLayout& row = GetParam();
    TerminalConfigFields f = initialFields(row.type);
    if (row.edit)
        row.edit(f);
    EXPECT_EQ(commandBytes(f), join(commonHead, row.tail));
}

// Must stay below twelveZeros: constants of one source file that are built at run time are
// initialised in the order of their definitions.
const Bytes groupAddressOnly = join({ 0xE0, 0x00, 0x01, 0x30 }, twelveZeros);

// 258 is 0x0102, so its two different bytes reveal the order in the command: 0x02, 0x01.
void twoAlarmHostNumbers(TerminalConfigFields& f)
{
    f.edtID1 = "1";
    f.edtID2 = "258";
}

// OneKeyAlarm's tail holds the group, the mask, edtCallIp and the two numbers, low byte first.
// PagingStation gets the same edited numbers, which shows that its zeros don't come from the
// initial texts.
INSTANTIATE_TEST_SUITE_P(EachType, TerminalConfigCommandOfType,
    testing::Values(TypeLayout { "OrdinaryTerminal", OrdinaryTerminal, nullptr, groupAddressOnly },
        TypeLayout { "ChannelTerminal", ChannelTerminal, nullptr, groupAddressOnly },
        TypeLayout { "OnDemandTerminal", OnDemandTerminal, nullptr, groupAddressOnly },
        TypeLayout { "AudioMatrix", AudioMatrix, nullptr, groupAddressOnly },
        TypeLayout { "FireMatrix", FireMatrix, nullptr, groupAddressOnly },
        TypeLayout { "PowerSequencer", PowerSequencer, nullptr, groupAddressOnly },
        TypeLayout { "NetworkRadio", NetworkRadio, nullptr, groupAddressOnly },
        TypeLayout { "NetworkCd", NetworkCd, nullptr, groupAddressOnly },
        TypeLayout { "NetworkAmplifier", NetworkAmplifier, nullptr, groupAddressOnly },
        TypeLayout { "OneKeyAlarmCarriesAlarmHostsAndTheirNumbers", OneKeyAlarm, twoAlarmHostNumbers,
            { 0xE0, 0x00, 0x01, 0x30, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0x01, 0x00, 0x02, 0x01 } },
        TypeLayout { "PagingStationLeavesTheAlarmHostNumbersZero", PagingStation, twoAlarmHostNumbers,
            { 0xE0, 0x00, 0x01, 0x30, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0x00, 0x00, 0x00, 0x00 } },
        TypeLayout { "ZoneSwitchCarriesTheSlaveNumberLowByteFirst", ZoneSwitch,
            [](TerminalConfigFields& f) { f.edtGroupIP = "3"; }, join({ 0x03, 0x00, 0x00, 0x00 }, twelveZeros) },
        TypeLayout { "Kr9OnDemandTerminalCarriesMaskServerAndTwoMulticastAddresses", Kr9OnDemandTerminal,
            [](TerminalConfigFields& f) {
                // Two different addresses, so that exchanging the two fields would change the
                // bytes.
                f.edtRadio = "239.1.2.3";
                f.edtAux = "239.4.5.6";
            },
            { 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0xEF, 0x01, 0x02, 0x03, 0xEF, 0x04, 0x05, 0x06 } },
        TypeLayout { "Kr9OnDemandTerminalWithTheInitialTexts", Kr9OnDemandTerminal, nullptr,
            { 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0 } }),
    rows::rowName);

TEST(TerminalConfigCommand, Kr9OnDemandTerminalNeverReadsTheGroupField)
{
    TerminalConfigFields f = initialFields(Kr9OnDemandTerminal);
    // None of these texts converts as a dotted address, so reading the field as one would throw.
    for (const char* group : { "", "0", "not an address" }) {
        f.edtGroupIP = group;
        EXPECT_NO_THROW(BuildTerminalConfigCommand(f)) << group;
    }
}

TEST(TerminalConfigCommand, BytesAfterTheCommandStayZero)
{
    TerminalConfigFields f = initialFields(OneKeyAlarm);
    // The second number fills the last two bytes of the command, 39 and 40, with 0xFF. The bytes
    // from 41 on must still be zero.
    f.edtID2 = "65535";
    const TerminalConfigBuffer buffer = BuildTerminalConfigCommand(f);
    for (std::size_t i = TerminalConfigCommandLength; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 0) << "byte " << i;
}

TEST(TerminalConfigCommand, NumbersKeepTheirLowSixteenBits)
{
    TerminalConfigFields f = initialFields(OrdinaryTerminal);
    // 256 is 0x0100 and goes out low byte first as 0x00, 0x01. 65536 needs a seventeenth bit,
    // which is lost, so both bytes of edtOrder are zero.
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
    TerminalConfigFields f = initialFields(OrdinaryTerminal);
    f.edtUpip = " \t192.168.1.200  ";
    // Leading spaces pass because the number conversion itself skips them. The trailing space
    // below makes it throw, which shows that number fields aren't trimmed first.
    f.edtOrder = "  7500";
    EXPECT_EQ(commandBytes(f), commandBytes(initialFields(OrdinaryTerminal)));

    f.edtOrder = "7500 ";
    EXPECT_THROW(BuildTerminalConfigCommand(f), ConversionError);
}

struct BadFields {
    const char* name;
    DeviceType deviceType;
    void (*spoil)(TerminalConfigFields&);
    const char* failingText;
    std::string TerminalConfigFields::*field;
};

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
    } catch (const FieldConversionError& error) {
        EXPECT_EQ(error.text(), GetParam().failingText);
        EXPECT_EQ(
            std::string(error.what()), "'" + std::string(GetParam().failingText) + "' is not a valid integer value");
        EXPECT_TRUE(error.field() == GetParam().field);
    }
}

INSTANTIATE_TEST_SUITE_P(ErrorOrder, TerminalConfigCommandFails,
    testing::Values(BadFields { "ServerBeforePort", OrdinaryTerminal,
                        [](TerminalConfigFields& f) {
                            f.edtOrder = "p";
                            f.ectServerIP = "s.1.1.1";
                        },
                        "s", &F::ectServerIP },
        BadFields { "PortBeforeBroadcast", OrdinaryTerminal,
            [](TerminalConfigFields& f) {
                f.edtGPIP = "g.1.1.1";
                f.edtServerPort = "sp";
            },
            "sp", &F::edtServerPort },
        BadFields { "AddressBeforeGroup", OrdinaryTerminal,
            [](TerminalConfigFields& f) {
                f.edtGroupIP = "x";
                f.edtAddress = "a";
            },
            "a", &F::edtAddress },
        BadFields { "HiddenGroupLeftAtZero", OrdinaryTerminal, [](TerminalConfigFields& f) { f.edtGroupIP = "0"; }, "",
            &F::edtGroupIP },
        BadFields { "GroupBeforeMask", OneKeyAlarm,
            [](TerminalConfigFields& f) {
                f.edtYM = "m.0.0.0";
                f.edtGroupIP = "";
            },
            "", &F::edtGroupIP },
        BadFields { "AlarmHostBeforeIds", OneKeyAlarm,
            [](TerminalConfigFields& f) {
                f.edtID1 = "i";
                f.edtCallIp = "c.1.1.1";
            },
            "c", &F::edtCallIp },
        BadFields { "SlaveNumberIsANumber", ZoneSwitch, [](TerminalConfigFields& f) { f.edtGroupIP = "224.0.1.48"; },
            "224.0.1.48", &F::edtGroupIP },
        BadFields { "PagingStationIgnoresIds", PagingStation,
            [](TerminalConfigFields& f) {
                f.edtID1 = "i";
                f.edtCallIp = "c.1.1.1";
            },
            "c", &F::edtCallIp },
        BadFields { "RadioBeforeAux", Kr9OnDemandTerminal,
            [](TerminalConfigFields& f) {
                f.edtAux = "x.0.0.0";
                f.edtRadio = "r.0.0.0";
            },
            "r", &F::edtRadio }),
    rows::rowName);

} // namespace

} // namespace protocol
