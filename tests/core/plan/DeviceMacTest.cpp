// 设备MAC: a plan row names its box in any of the ways a MAC is written, and a text that is no MAC is a fault.
#include "core/plan/DeviceMac.h"
#include "core/device/DeviceSettings.h"
#include "core/plan/PlanFaults.h"
#include "core/plan/PlanImport.h"
#include "tests/support/InitialSettings.h"
#include "tests/support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <variant>

namespace
{

struct MacCase {
    const char* text;
    const char* normalized; // empty: no MAC
};

class DeviceMacText : public testing::TestWithParam<MacCase>
{
};

TEST_P(DeviceMacText, IsSixHexPairsJoinedOneWay)
{
    EXPECT_EQ(core::NormalizedMac(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().normalized));
}

// Lower and upper case may be mixed, but the separator may not: "02-1a-2B-3c-4D-5e" passes and
// "02-1A:2B-3C-4D-5E" does not. Five pairs, seven pairs, no separators and the digit G each give
// the empty text.
INSTANTIATE_TEST_SUITE_P(Texts, DeviceMacText,
    testing::Values(MacCase { "02-1A-2B-3C-4D-5E", "02-1A-2B-3C-4D-5E" },
        MacCase { "02:1a:2b:3c:4d:5e", "02-1A-2B-3C-4D-5E" }, MacCase { "02-1a-2B-3c-4D-5e", "02-1A-2B-3C-4D-5E" },
        MacCase { "02-1A:2B-3C-4D-5E", "" }, MacCase { "02-1A-2B-3C-4D", "" }, MacCase { "02-1A-2B-3C-4D-5E-6F", "" },
        MacCase { "021A2B3C4D5E", "" }, MacCase { "02-1A-2B-3C-4D-5G", "" }, MacCase { "", "" }));

TEST(DeviceMacColumn, IsImportedAndANoMacTextIsTheRowsFault)
{
    // The rows hold a valid MAC, an empty cell and one of three pairs; reading the plan accepts
    // them alike, and only RuleFault() below objects to the last.
    const auto plan = core::ReadPlan(QByteArrayLiteral("设备类型,更新后设备IP,设备MAC\r\n"
                                                       "1,192.168.1.11,02:1a:2b:3c:4d:5e\r\n"
                                                       "1,192.168.1.12,\r\n"
                                                       "1,192.168.1.13,02-1A-2B\r\n"),
        core::DeviceSettings {});
    // Throws, and so fails the test, if ReadPlan() gave something other than a plan.
    const auto& rows = std::get<core::ImportedPlan>(plan).rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].settings.deviceMac, QStringLiteral("02:1a:2b:3c:4d:5e")) << "kept as the installer wrote it";
    EXPECT_EQ(rows[1].settings.deviceMac, QString()) << "an empty cell: the box is not known";

    // Starts from settings that pass the other rules, so a fault found below can only come from
    // the MAC put in.
    core::DeviceSettings settings = initialSettings();
    settings.deviceMac = rows[0].settings.deviceMac;
    EXPECT_FALSE(core::RuleFault(settings).has_value());
    settings.deviceMac = rows[2].settings.deviceMac;
    // The message quotes the text of the cell as it was written.
    EXPECT_EQ(core::RuleFault(settings).value_or(core::Text()).written(), QStringLiteral("MAC 格式不对：02-1A-2B"));
}

} // namespace
