/*
 * Checks what stops a plan's rows from being sent, from one row to a whole run. RuleFault() judges
 * a row by itself, FindFaults() adds the clashes between rows and stores a fault in each row, and
 * RetestRow() brings those stored faults up to date after one edit, using the keys that
 * FindFaults() returned. DownloadAllRefusal() looks instead at the current and new addresses of
 * the rows chosen for a run. The cases start from initialSettings(), which passes the rules, so a
 * fault comes from the edit made to it.
 */
#include "core/plan/PlanFaults.h"
#include "core/plan/DownloadAllRefusal.h"
#include "tests/support/InitialSettings.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

using rows::PrintTo;
using rows::rowName;
using enum protocol::DeviceType;

struct RuleCase {
    const char* name;
    protocol::DeviceType type;
    // Changes settings that were already made for the type. One field can mean different things by
    // type: edtYM is the subnet mask of a PagingStation but the first alarm host of a OneKeyAlarm.
    std::function<void(core::DeviceSettings&)> edit;
    const char* fault; // nullptr: the row may be sent
};

class RowRules : public testing::TestWithParam<RuleCase>
{
};

// Only the first fault is told, so a case with two bad fields fixes their order. The message
// quotes the bad text unchanged: '%1 ' comes back with its blank and is not taken for a
// placeholder.
TEST_P(RowRules, StopWhereTheDownloadWouldStop)
{
    core::DeviceSettings settings = initialSettings(GetParam().type);
    GetParam().edit(settings);
    const std::optional<core::Text> fault = core::RuleFault(settings);
    if (GetParam().fault)
        EXPECT_EQ(
            fault.value_or(core::Text::plain(QStringLiteral("<none>"))).written().toStdString(), GetParam().fault);
    else
        EXPECT_FALSE(fault.has_value()) << fault->written().toStdString();
}

// These cases fix the order of the tests: first the fields' own tests, then the conversions made
// while the command is built, then the current port. They also show that edtGroupIP depends on the
// type: "0" is refused as a group address for an OrdinaryTerminal, while "3" passes as a number
// for a ZoneSwitch.
INSTANTIATE_TEST_SUITE_P(Order, RowRules,
    testing::Values(RuleCase { "InitialTextsPass", OrdinaryTerminal, [](core::DeviceSettings&) {}, nullptr },
        RuleCase { "FieldTestFirst", OrdinaryTerminal,
            [](core::DeviceSettings& s) {
                // Both fields are bad; the field test of edtGPIP is told before the conversion of
                // edtOrder.
                s.edtOrder = QStringLiteral("abc");
                s.edtGPIP = QStringLiteral("1.2.3.");
            },
            "不合规则：不合规则的非法数据广播IP！" },
        RuleCase { "ThenTheBuild", OrdinaryTerminal,
            [](core::DeviceSettings& s) {
                // Both ports are bad; the one converted in the build is told before the current
                // port.
                s.edtCurrPort = QStringLiteral("x");
                s.edtOrder = QStringLiteral("abc");
            },
            "不合规则：命令端口：'abc' 不是数字" },
        RuleCase { "ThenTheCurrentPort", OrdinaryTerminal,
            [](core::DeviceSettings& s) { s.edtCurrPort = QStringLiteral("x"); },
            "不合规则：当前设备命令端口：'x' 不是数字" },
        // Tested only for the types that show it; the build converts it all the same.
        RuleCase { "HiddenGroupAddressInTheBuild", OrdinaryTerminal,
            [](core::DeviceSettings& s) { s.edtGroupIP = QStringLiteral("0"); }, "不合规则：组播IP：'0' 不是数字" },
        // The device page's test of a part outside 0 to 255, which the command would carry cut to a byte.
        RuleCase { "MaskPartAbove255", PagingStation,
            [](core::DeviceSettings& s) { s.edtYM = QStringLiteral("255.255.2555.0"); },
            "不合规则：不合规则的非法子网掩码：" },
        RuleCase { "SlaveAmplifierNumberIsANumber", ZoneSwitch,
            [](core::DeviceSettings& s) { s.edtGroupIP = QStringLiteral("3"); }, nullptr }),
    rowName);

// The captions the type gives the two host fields are part of their messages.
INSTANTIATE_TEST_SUITE_P(TypeCaptions, RowRules,
    testing::Values(RuleCase { "AlarmHostOneEmpty", OneKeyAlarm, [](core::DeviceSettings& s) { s.edtYM.clear(); },
                        "不合规则：报警主机一IP：不能为空！" },
        RuleCase { "AlarmHostTwoShort", OneKeyAlarm,
            [](core::DeviceSettings& s) { s.edtCallIp = QStringLiteral("1.2.34"); },
            "不合规则：不合规则的非法报警主机二IP：" },
        RuleCase { "PagingServerEmpty", PagingStation, [](core::DeviceSettings& s) { s.edtCallIp.clear(); },
            "不合规则：寻呼服务器IP：不能为空！" },
        RuleCase { "OnDemandServerLong", Kr9OnDemandTerminal,
            [](core::DeviceSettings& s) { s.edtCallIp = QStringLiteral("192.168.100.2000"); },
            "不合规则：不合规则的非法点播服务器IP：" },
        RuleCase { "SubnetMaskOfTheKr9", Kr9OnDemandTerminal, [](core::DeviceSettings& s) { s.edtYM.clear(); },
            "不合规则：子网掩码：不能为空！" }),
    rowName);

// A text that does not convert is named by its column and its whole text, in Chinese.
INSTANTIATE_TEST_SUITE_P(Conversions, RowRules,
    testing::Values(RuleCase { "FullWidthDigits", OrdinaryTerminal,
                        [](core::DeviceSettings& s) { s.edtAddress = QStringLiteral("２０"); },
                        "不合规则：设备地址：'２０' 不是数字" },
        RuleCase { "AnAddressByItsWholeText", OrdinaryTerminal,
            [](core::DeviceSettings& s) { s.edtUpip = QStringLiteral("192.168.1.2.0"); },
            "不合规则：更新后设备IP：'192.168.1.2.0' 不是数字" },
        RuleCase { "AlarmHostNumber", OneKeyAlarm, [](core::DeviceSettings& s) { s.edtID2 = QStringLiteral("x"); },
            "不合规则：一键报警主机二地址：'x' 不是数字" },
        RuleCase { "SlaveAmplifierNumber", ZoneSwitch,
            [](core::DeviceSettings& s) { s.edtGroupIP = QStringLiteral("一"); }, "不合规则：组播IP：'一' 不是数字" },
        RuleCase { "TrailingBlankOfANumber", OrdinaryTerminal,
            [](core::DeviceSettings& s) { s.edtData = QStringLiteral("%1 "); }, "不合规则：数据端口：'%1 ' 不是数字" }),
    rowName);

// Makes one row for each edit, in their order, so the first edit becomes the row that the messages
// call 1.
std::vector<core::PlanRow> rowsOf(const std::vector<std::function<void(core::DeviceSettings&)>>& edits)
{
    std::vector<core::PlanRow> rows;
    for (const auto& edit : edits) {
        core::PlanRow row;
        row.settings = initialSettings();
        edit(row.settings);
        rows.push_back(row);
    }
    return rows;
}

// The lambda keeps the pointer and not the text, so the address has to outlive it, as the literals
// passed here do.
auto newIp(const char* address)
{
    return [address](core::DeviceSettings& s) { s.edtUpip = QString::fromUtf8(address); };
}

QStringList storedFaults(const std::vector<core::PlanRow>& rows)
{
    QStringList faults;
    for (const core::PlanRow& row : rows)
        faults << row.fault.written();
    return faults;
}

// Takes the rows by value: FindFaults() writes into this copy, and the caller's stored faults stay
// as they were.
QStringList faultsOf(std::vector<core::PlanRow> rows)
{
    core::FindFaults(rows);
    return storedFaults(rows);
}

TEST(PlanRows, TwoRowsWithOneNewAddressEachNameTheOther)
{
    const auto faulty = [](core::DeviceSettings& s) {
        s.edtUpip = QStringLiteral("192.168.1.11");
        s.edtOrder = QStringLiteral("abc");
    };
    EXPECT_EQ(faultsOf(rowsOf({ newIp("192.168.1.10"), newIp("192.168.1.11"), newIp("192.168.001.010"), faulty,
                  newIp("192.168.1.12") })),
        (QStringList { QStringLiteral("更新后设备IP与第 3 行相同"), QStringLiteral("更新后设备IP与第 4 行相同"),
            QStringLiteral("更新后设备IP与第 1 行相同"), QStringLiteral("不合规则：命令端口：'abc' 不是数字"),
            QString() }));
}

// A row names the first other row with its address: row 1 names row 2, and rows 2 and 3 both name
// row 1.
TEST(PlanRows, AThirdRowNamesTheFirst)
{
    EXPECT_EQ(faultsOf(rowsOf({ newIp("192.168.1.10"), newIp("192.168.1.10"), newIp("192.168.1.10") })),
        (QStringList { QStringLiteral("更新后设备IP与第 2 行相同"), QStringLiteral("更新后设备IP与第 1 行相同"),
            QStringLiteral("更新后设备IP与第 1 行相同") }));
}

auto box(const char* address, const char* mac)
{
    return [address, mac](core::DeviceSettings& s) {
        s.edtUpip = QString::fromUtf8(address);
        s.deviceMac = QString::fromUtf8(mac);
    };
}

// One box named by two rows, in any of the ways a MAC is written; a duplicate address is told first, a row's own
// fault before both, and rows that name no box, or one no MAC could be, share nothing.
TEST(PlanRows, TwoRowsNamingOneBoxEachNameTheOther)
{
    // Shares its box with rows 7 and 8 but has an address of its own, so the bad port is weighed
    // against a shared box alone.
    const auto badPortSameBox = [](core::DeviceSettings& s) {
        box("192.168.1.19", "02-00-00-00-00-07")(s);
        s.edtOrder = QStringLiteral("abc");
    };
    // Rows 1 and 2 write one MAC in two ways. Rows 3 and 4 name no box, and rows 5 and 6 hold the
    // same unusable text, which is a fault of each and not a clash. Rows 7 and 8 share both
    // address and box and report the address. Row 10 differs from row 1 only in the last pair, 5F
    // against 5E, and passes.
    EXPECT_EQ(
        faultsOf(rowsOf({ box("192.168.1.10", "02-1a-2b-3c-4d-5e"), box("192.168.1.11", "02:1A:2B:3C:4D:5E"),
            box("192.168.1.12", ""), box("192.168.1.13", ""), box("192.168.1.14", "02-1A-2B-3C-4D"),
            box("192.168.1.15", "02-1A-2B-3C-4D"), box("192.168.1.20", "02-00-00-00-00-07"),
            box("192.168.1.20", "02-00-00-00-00-07"), badPortSameBox, box("192.168.1.16", "02-1A-2B-3C-4D-5F") })),
        (QStringList { QStringLiteral("设备MAC与第 2 行相同"), QStringLiteral("设备MAC与第 1 行相同"), QString(),
            QString(), QStringLiteral("MAC 格式不对：02-1A-2B-3C-4D"), QStringLiteral("MAC 格式不对：02-1A-2B-3C-4D"),
            QStringLiteral("更新后设备IP与第 8 行相同"), QStringLiteral("更新后设备IP与第 7 行相同"),
            QStringLiteral("不合规则：命令端口：'abc' 不是数字"), QString() }));
}

// An edit tests only what it can change, yet must find what testing every row finds. Random edits of a small plan
// whose rows share few addresses and few boxes, each written in several ways, some of them faulty, with the type and
// another field edited too; after each one every fault is the one of FindFaults, and each row whose fault changed
// was retested.
TEST(PlanRows, AnEditFindsWhatTestingEveryRowFinds)
{
    // The first two are one address in two writings, so they must clash; "1.2.3." and the empty
    // text are faults of the row itself.
    const std::vector<QString> addresses { QStringLiteral("192.168.1.10"), QStringLiteral("192.168.001.010"),
        QStringLiteral("192.168.1.11"), QStringLiteral("127.0.0.1"), QStringLiteral("LocalHost"),
        QStringLiteral("1.2.3."), QString() };
    // The empty text stands here twice, so a third of the draws name no box.
    const std::vector<QString> macs { QStringLiteral("02-1A-2B-3C-4D-5E"), QStringLiteral("02:1a:2b:3c:4d:5e"),
        QStringLiteral("02-1A-2B-3C-4D-5F"), QStringLiteral("02-1A-2B-3C-4D"), QString(), QString() };
    const std::vector<QString> ports { QStringLiteral("7500"), QStringLiteral("abc") };
    const std::vector<protocol::DeviceType> types { OrdinaryTerminal, OneKeyAlarm, ZoneSwitch };
    // The fixed seed gives the same numbers on each run, so a failure at some edit can be met
    // again.
    std::mt19937 random(26);
    const auto any = [&random](const auto& values) {
        return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };

    // With seven rows and seven address texts, two of them the same address, clashes come and go
    // often.
    std::vector<core::PlanRow> rows(7);
    for (core::PlanRow& row : rows) {
        row.settings = initialSettings();
        row.settings.edtUpip = any(addresses);
        row.settings.deviceMac = any(macs);
    }
    // These keys go to each RetestRow() below and are not built afresh in between, so a mistake in
    // them would carry into later edits and show there.
    core::PlanKeys keys = core::FindFaults(rows);
    for (int edit = 0; edit < 3000; ++edit) {
        const int index = std::uniform_int_distribution<int>(0, static_cast<int>(rows.size()) - 1)(random);
        core::DeviceSettings& settings = rows[static_cast<std::size_t>(index)].settings;
        // Of 3000 edits, 500 change the type, 500 the port, 1000 the MAC and 1000 the address, the
        // last by the remainders 4 and 5. A draw may repeat the old value, which makes an edit
        // that changes nothing.
        switch (edit % 6) {
        case 0:
            settings.deviceType = any(types);
            break;
        case 1:
            settings.edtOrder = any(ports);
            break;
        case 2:
        case 3:
            settings.deviceMac = any(macs);
            break;
        default:
            settings.edtUpip = any(addresses);
        }
        // Taken after the edit but before the retest: the edit touches only the settings, so these
        // are still the faults from before it.
        const QStringList before = storedFaults(rows);
        const std::vector<int> retested = core::RetestRow(rows, keys, index);
        const QStringList after = storedFaults(rows);
        // The full test runs on a copy. Run on rows itself, it would put right whatever
        // RetestRow() missed and hide it from the next edits.
        ASSERT_EQ(after, faultsOf(rows)) << "edit " << edit << " of row " << index + 1;
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            const bool retestedRow = std::find(retested.begin(), retested.end(), row) != retested.end();
            // A row may be retested without a change, but a changed fault in a row left out of the
            // returned list fails the test.
            ASSERT_TRUE(before[row] == after[row] || retestedRow)
                << "edit " << edit << ": row " << row + 1 << " changed, not retested";
        }
    }
}

struct RefusalCase {
    const char* name;
    // The current and the new address of each row, in the order of the plan.
    std::vector<std::pair<const char*, const char*>> currentAndNew;
    // Positions counted from 0, while the messages count rows from 1.
    std::vector<int> toSend;
    const char* refusal; // nullptr: the run may go
};

class DownloadAll : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(DownloadAll, SendsNothingWhereOrderWouldPutTwoDevicesOnOneAddress)
{
    std::vector<core::PlanRow> rows;
    for (const auto& [current, next] : GetParam().currentAndNew) {
        core::PlanRow row;
        row.settings = initialSettings();
        row.settings.edtCurrIP = QString::fromUtf8(current);
        row.settings.edtUpip = QString::fromUtf8(next);
        rows.push_back(row);
    }
    const std::optional<QString> refusal = core::DownloadAllRefusal(rows, GetParam().toSend);
    if (GetParam().refusal)
        EXPECT_EQ(refusal.value_or(QStringLiteral("<none>")).toStdString(), GetParam().refusal);
    else
        EXPECT_EQ(refusal, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Rows, DownloadAll,
    testing::Values(RefusalCase { "DistinctAddresses",
                        { { "192.168.1.20", "192.168.1.30" }, { "192.168.1.21", "192.168.1.31" } }, { 0, 1 }, nullptr },
        RefusalCase { "KeepingItsOwnAddress",
            { { "192.168.1.20", "192.168.1.20" }, { "192.168.1.21", "192.168.1.31" } }, { 0, 1 }, nullptr },
        RefusalCase { "FactoryAddressTwice",
            { { "192.168.1.200", "192.168.1.30" }, { "192.168.1.200", "192.168.1.31" } }, { 0, 1 },
            "清单中有多行的当前设备IP相同，请逐行下载！" },
        RefusalCase { "OneAddressWrittenTwoWays",
            { { "192.168.1.200", "192.168.1.30" }, { "192.168.001.200 ", "192.168.1.31" } }, { 0, 1 },
            "清单中有多行的当前设备IP相同，请逐行下载！" },
        RefusalCase { "NewAddressIsALaterRowsCurrent",
            { { "192.168.1.20", "192.168.1.30" }, { "192.168.1.21", "192.168.1.22" },
                { "192.168.1.22", "192.168.1.32" } },
            { 0, 1, 2 }, "清单中第 2 行的更新后设备IP是第 3 行的当前设备IP，请逐行下载！" },
        RefusalCase { "NewAddressIsAnEarlierRowsCurrent",
            { { "192.168.1.20", "192.168.1.30" }, { "192.168.1.21", "192.168.1.20" } }, { 0, 1 },
            "清单中第 2 行的更新后设备IP是第 1 行的当前设备IP，请逐行下载！" },
        RefusalCase { "OnlyTheRowsToSendCount",
            { { "192.168.1.200", "192.168.1.30" }, { "192.168.1.200", "192.168.1.31" },
                { "192.168.1.30", "192.168.1.40" } },
            { 1 }, nullptr }),
    rowName);

} // namespace
