#include "core/device/FieldFaults.h"
#include "core/device/TypeFields.h"
#include "tests/support/DeviceTypeName.h"
#include "tests/support/InitialSettings.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using rows::PrintTo;
using rows::rowName;
using enum protocol::DeviceType;
using core::DownloadField;

constexpr int TypeCount = 13;
using MessageOfType = std::array<const char*, TypeCount>; // type 1 first; nullptr: no address there for the type

MessageOfType everyType(const char* message)
{
    MessageOfType messages;
    messages.fill(message);
    return messages;
}

// The first fault of the settings, as the device page's download and a plan row find it.
std::optional<core::FieldFault> firstFault(const core::DeviceSettings& settings)
{
    const core::HostFieldCaptions captions = core::HostCaptions(settings.deviceType);
    return core::FirstFieldFault(settings.edtCurrIP, core::CommandFields(settings), captions.ym, captions.callServer);
}

std::string messageOf(const std::optional<core::FieldFault>& fault)
{
    return fault ? fault->message.written().toStdString() : "<none>";
}

// --- A part outside 0 to 255, which the command would carry cut to its low 8 bits ---

struct OctetRow {
    const char* name;
    QString core::DeviceSettings::*text;
    DownloadField field;
    std::vector<const char*> texts; // each 7 to 15 characters, so that only its part is at fault
    MessageOfType messages;
};

class PartOutsideOctet : public testing::TestWithParam<OctetRow>
{
};

TEST_P(PartOutsideOctet, FailsWithItsFieldsMessageInEveryTypeThatSendsTheAddress)
{
    const OctetRow& row = GetParam();
    for (int number = 1; number <= TypeCount; ++number) {
        const auto type = static_cast<protocol::DeviceType>(number);
        const char* expected = row.messages[static_cast<std::size_t>(number - 1)];
        for (const char* text : row.texts) {
            core::DeviceSettings settings = initialSettings(type);
            settings.*row.text = QString::fromUtf8(text);
            const std::optional<core::FieldFault> fault = firstFault(settings);
            EXPECT_EQ(messageOf(fault), expected ? expected : "<none>") << type << " " << text;
            if (fault) {
                EXPECT_EQ(fault->field, row.field) << type << " " << text;
            }
        }
    }
}

// 256 and 2555 are the issue's, cut to 0 and 251; -1 would go out as 255; " $100 " is 256 in hex, spaces trimmed.
const std::vector<const char*> OutsideParts = { "10.0.0.256", "255.255.2555.0", "10.0.-1.1", " $100.0.0.1 " };

INSTANTIATE_TEST_SUITE_P(EveryAddressField, PartOutsideOctet,
    testing::Values(
        // A host text: numbers alone, so no part is negative.
        OctetRow { "CurrentIp", &core::DeviceSettings::edtCurrIP, DownloadField::edtCurrIP,
            { "10.0.0.256", "192.168.1.2555" }, everyType("不合规则的非法当前设备IP！") },
        OctetRow { "NewIp", &core::DeviceSettings::edtUpip, DownloadField::edtUpip, OutsideParts,
            everyType("不合规则的非法更新后设备IP！") },
        OctetRow { "ServerIp", &core::DeviceSettings::ectServerIP, DownloadField::ectServerIP, OutsideParts,
            everyType("不合规则的非法服务器IP！") },
        OctetRow { "Gateway", &core::DeviceSettings::edtNetIP, DownloadField::edtNetIP, OutsideParts,
            everyType("不合规则的非法网关地址！") },
        OctetRow { "DataBroadcast", &core::DeviceSettings::edtGPIP, DownloadField::edtGPIP, OutsideParts,
            everyType("不合规则的非法数据广播IP！") },
        // Type 6 holds a number there, type 13 reads nothing; the others carry an address, which types 5, 8, 10
        // and 11 also test for its length.
        OctetRow { "GroupField", &core::DeviceSettings::edtGroupIP, DownloadField::edtGroupIP, OutsideParts,
            { "不合规则的非法组播IP：", "不合规则的非法组播IP：", "不合规则的非法组播IP：", "不合规则的非法子网掩码：",
                "不合规则的非法组播IP！", nullptr, "不合规则的非法组播IP：", "不合规则的非法组播IP！",
                "不合规则的非法组播IP：", "不合规则的非法组播IP！", "不合规则的非法组播IP！", "不合规则的非法组播IP：",
                nullptr } },
        OctetRow { "YmField", &core::DeviceSettings::edtYM, DownloadField::edtYM, OutsideParts,
            { nullptr, nullptr, nullptr, "不合规则的非法报警主机一IP：", "不合规则的非法子网掩码：", nullptr, nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, "不合规则的非法子网掩码：" } },
        OctetRow { "CallServerField", &core::DeviceSettings::edtCallIp, DownloadField::edtCallIp, OutsideParts,
            { nullptr, nullptr, nullptr, "不合规则的非法报警主机二IP：", "不合规则的非法寻呼服务器IP：", nullptr,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "不合规则的非法点播服务器IP：" } },
        OctetRow { "Radio", &core::DeviceSettings::edtRadio, DownloadField::edtRadio, OutsideParts,
            { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, "不合规则的非法的收音组播IP" } },
        OctetRow { "LineIn", &core::DeviceSettings::edtAux, DownloadField::edtAux, OutsideParts,
            { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, "不合规则的非法的线路组播IP" } }),
    rowName);

// --- Where the part's test stands among the others: in its field's place ---

struct OrderCase {
    const char* name;
    protocol::DeviceType type;
    std::function<void(core::DeviceSettings&)> edit;
    DownloadField field;
    const char* message;
};

class OctetTestOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(OctetTestOrder, StopsAtTheFirstFieldInTheFixedOrder)
{
    core::DeviceSettings settings = initialSettings(GetParam().type);
    GetParam().edit(settings);
    const std::optional<core::FieldFault> fault = firstFault(settings);
    EXPECT_EQ(messageOf(fault), GetParam().message);
    if (fault) {
        EXPECT_EQ(fault->field, GetParam().field);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, OctetTestOrder,
    testing::Values(OrderCase { "CurrentIpBeforeNewIp", OrdinaryTerminal,
                        [](core::DeviceSettings& s) {
                            s.edtCurrIP = QStringLiteral("192.168.1.256");
                            s.edtUpip.clear();
                        },
                        DownloadField::edtCurrIP, "不合规则的非法当前设备IP！" },
        OrderCase { "NewIpPartBeforeEmptyServer", OrdinaryTerminal,
            [](core::DeviceSettings& s) {
                s.edtUpip = QStringLiteral("192.168.1.2555");
                s.ectServerIP.clear();
            },
            DownloadField::edtUpip, "不合规则的非法更新后设备IP！" },
        OrderCase { "EmptyNewIpBeforeServerPart", OrdinaryTerminal,
            [](core::DeviceSettings& s) {
                s.edtUpip.clear();
                s.ectServerIP = QStringLiteral("1.2.3.256");
            },
            DownloadField::edtUpip, "更新后设备IP不能为空！" },
        OrderCase { "BroadcastBeforeAlarmMask", OneKeyAlarm,
            [](core::DeviceSettings& s) {
                s.edtGPIP = QStringLiteral("256.0.0.0");
                s.edtGroupIP = QStringLiteral("255.255.2555.0");
            },
            DownloadField::edtGPIP, "不合规则的非法数据广播IP！" },
        OrderCase { "AlarmMaskBeforeAlarmHosts", OneKeyAlarm,
            [](core::DeviceSettings& s) {
                s.edtGroupIP = QStringLiteral("255.255.2555.0");
                s.edtYM.clear();
            },
            DownloadField::edtGroupIP, "不合规则的非法子网掩码：" },
        OrderCase { "EmptyBroadcastBeforeHiddenGroup", OrdinaryTerminal,
            [](core::DeviceSettings& s) {
                s.edtGPIP.clear();
                s.edtGroupIP = QStringLiteral("224.0.1.256");
            },
            DownloadField::edtGPIP, "数据广播IP不能为空！" },
        OrderCase { "PagingMaskBeforeServer", PagingStation,
            [](core::DeviceSettings& s) {
                s.edtYM = QStringLiteral("255.255.2555.0");
                s.edtCallIp = QStringLiteral("1.2.3.256");
            },
            DownloadField::edtYM, "不合规则的非法子网掩码：" },
        OrderCase { "RadioBeforeLineIn", Kr9OnDemandTerminal,
            [](core::DeviceSettings& s) {
                s.edtRadio = QStringLiteral("239.0.0.256");
                s.edtAux.clear();
            },
            DownloadField::edtRadio, "不合规则的非法的收音组播IP" }),
    rowName);

// --- Texts the part's test lets through ---

struct PassCase {
    const char* name;
    QString core::DeviceSettings::*text;
    const char* value;
};

class OctetTestPasses : public testing::TestWithParam<PassCase>
{
};

TEST_P(OctetTestPasses, LeavesTheTextToTheNextStep)
{
    for (const protocol::DeviceType type : { OrdinaryTerminal, OneKeyAlarm, PagingStation, Kr9OnDemandTerminal }) {
        core::DeviceSettings settings = initialSettings(type);
        settings.*GetParam().text = QString::fromUtf8(GetParam().value);
        EXPECT_EQ(messageOf(firstFault(settings)), "<none>") << type;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, OctetTestPasses,
    testing::Values(PassCase { "AllOnes", &core::DeviceSettings::edtUpip, "255.255.255.255" },
        PassCase { "AllZeros", &core::DeviceSettings::edtCallIp, "0.0.0.0" },
        PassCase { "HexUpTo255", &core::DeviceSettings::edtYM, "$FF.0xFF.255.0" },
        PassCase { "LeadingZeros", &core::DeviceSettings::ectServerIP, "010.000.0255.1" },
        // The build names the part that does not convert, as it did.
        PassCase { "PartThatDoesNotConvert", &core::DeviceSettings::edtGPIP, "300.1.1.x" },
        // A host text other than four numbers is a name for the resolver.
        PassCase { "CurrentIpNegativePartIsAName", &core::DeviceSettings::edtCurrIP, "10.0.-1.1" },
        PassCase { "CurrentIpBlankIsAName", &core::DeviceSettings::edtCurrIP, " 10.0.0.256" },
        PassCase { "CurrentIpHexIsAName", &core::DeviceSettings::edtCurrIP, "0x100.0.0.1" },
        PassCase { "CurrentIpLeadingZeros", &core::DeviceSettings::edtCurrIP, "192.168.01.0255" }),
    rowName);

} // namespace
