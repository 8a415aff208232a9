/*
 * Checks byte for byte how a plan is written to CSV, as a report of a day's results and as a
 * template to fill in, and what importing a report brings back. The tests build rows or a device
 * page in memory, pass them through PlanReport or PlanTemplate to WriteCsvFile, and compare the
 * bytes on disk with a literal. One set of rows feeds both the written report and its import, so
 * the two tests describe the same data. The last test covers the exception for a path that cannot
 * be written.
 */
#include "core/files/CsvFile.h"
#include "core/plan/PlanImport.h"
#include "core/plan/PlanTable.h"
#include "tests/support/FileBytes.h"
#include "tests/support/InitialSettings.h"
#include "tests/support/QStringPrinting.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>

namespace
{

using enum protocol::DeviceType;

const std::string Bom = "\xEF\xBB\xBF";
// The 18 columns that report and template share. The report puts 序号 in front, and both put 设备MAC
// right after, so a new column here moves every cell behind it in the expected rows.
const std::string PlanHeader = "设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,数据端口,"
                               "服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
                               "一键报警主机二地址,收音组播IP,线路组播IP";
// The cells of initialSettings() under PlanHeader without the first, 设备类型, which the tests write
// out per row. It must change together with initialSettings().
const std::string Initial = "192.168.1.200,7500,192.168.1.200,192.168.1.248,192.168.1.1,7500,7510,7520,200,"
                            "255.255.255.255,224.0.1.48,255.255.255.0,192.168.1.248,0,0,0.0.0.0,0.0.0.0";

class PlanFiles : public testing::Test
{
protected:
    QTemporaryDir dir;
    // Initialized from dir, so it has to stay declared after it.
    QString path = dir.filePath(QStringLiteral("报告.csv"));
};

TEST_F(PlanFiles, TheReportHoldsTheTableAsShownAndWhenEachDeviceLastAnswered)
{
    core::PlanRow initial;
    initial.settings = initialSettings();
    // Five equal rows, so each difference in the expected lines comes from an assignment below.
    // Row index 0 is written as 序号 1.
    std::vector<core::PlanRow> rows(5, initial);
    rows[0].settings.deviceType = Kr9OnDemandTerminal;
    rows[0].settings.deviceMac = QStringLiteral("02-1A-2B-3C-4D-5E");
    rows[0].download = core::RowDownload::Sent;
    rows[0].check = { core::RowCheck::State::Answered, core::Text::plain(QStringLiteral("已应答（8 秒）")) };
    rows[0].mac = QStringLiteral("02-1A-2B-3C-4D-5E");
    rows[0].answeredAt = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 9));
    // A fault takes the 下载 cell: row 2 shows this text where an untouched row, such as row 5,
    // shows 待下载.
    rows[1].fault = core::Text::plain(QStringLiteral("更新后设备IP与第 3 行相同"));
    rows[2].download = core::RowDownload::Sent;
    // A line that was sent but not recorded still counts as sent; the reason follows 已发送 in
    // brackets within the same cell.
    rows[2].recordFailure = core::Text::plain(QStringLiteral("D:\\工具\\配置记录.csv (Permission denied)"));
    rows[2].check = { core::RowCheck::State::NotAnswered,
        core::Text::plain(QStringLiteral("无法核对：Operation not permitted")) };
    rows[3].download = core::RowDownload::SendFailed;
    rows[3].check = { core::RowCheck::State::Running, core::Text::plain(QStringLiteral("正在核对 …")) };
    // Silent now, seen earlier in the day; its box is the one its download found.
    rows[4].check = { core::RowCheck::State::NotAnswered, core::Text::plain(QStringLiteral("无应答")) };
    // The time is written although the check now says 无应答, and with no mac set the MAC cell beside
    // it stays empty.
    rows[4].answeredAt = QDateTime(QDate(2026, 5, 4), QTime(9, 30, 0));
    rows[4].identity = QStringLiteral("02-1A-2B-3C-4D-60");
    // A 设备MAC that names no box stays as written, the plan's own over the download's.
    rows[1].settings.deviceMac = QStringLiteral("02-1A-2B");
    rows[1].identity = QStringLiteral("02-1A-2B-3C-4D-61");
    // This one does name a box, so it is written in the upper-case form with hyphens,
    // 02-1A-2B-3C-4D-5F, and wins over the identity ending in 62.
    rows[3].settings.deviceMac = QStringLiteral("02:1a:2b:3c:4d:5f");
    rows[3].identity = QStringLiteral("02-1A-2B-3C-4D-62");

    core::WriteCsvFile(path, core::PlanReport(rows, {}));
    EXPECT_EQ(readBytes(path),
        Bom + "序号," + PlanHeader + ",设备MAC,下载,核对,MAC,核对时间\r\n" + "1,KR-9点播终端," + Initial
            + ",02-1A-2B-3C-4D-5E,已发送,已应答（8 秒）,02-1A-2B-3C-4D-5E,2026-05-04 10:00:09\r\n" + "2,普通终端,"
            + Initial + ",02-1A-2B,更新后设备IP与第 3 行相同,,,\r\n" + "3,普通终端," + Initial
            + ",,已发送（配置记录写入失败：D:\\工具\\配置记录.csv (Permission denied)）,无法核对：Operation not "
              "permitted,,\r\n"
            + "4,普通终端," + Initial + ",02-1A-2B-3C-4D-5F,下载配置参数错误！,正在核对 …,,\r\n" + "5,普通终端,"
            + Initial + ",02-1A-2B-3C-4D-60,待下载,无应答,,2026-05-04 09:30:00\r\n");
}

// A day's rows of a plan with the installer's columns 安装位置 and 备注; the last row was added in the table and has
// none of their cells.
std::vector<core::PlanRow> dayOfAPlanWithOwnColumns()
{
    core::PlanRow initial;
    initial.settings = initialSettings();
    std::vector<core::PlanRow> rows(4, initial);
    // The comma and quotes force the second cell into quotes, with each inner quote doubled.
    rows[0].ownCells = QStringList { QStringLiteral("101室"), QStringLiteral("门口, \"左\"") };
    rows[0].download = core::RowDownload::Sent;
    rows[0].check = { core::RowCheck::State::Answered, core::Text::plain(QStringLiteral("已应答（8 秒）")) };
    rows[0].mac = QStringLiteral("02-1A-2B-3C-4D-5E");
    rows[0].answeredAt = QDateTime(QDate(2026, 5, 4), QTime(10, 0, 9));
    rows[1].ownCells = QStringList { QStringLiteral("102室"), QString() };
    rows[1].download = core::RowDownload::Sent;
    rows[1].recordFailure = core::Text::plain(QStringLiteral("D:\\配置记录.csv (Permission denied)"));
    rows[1].check = { core::RowCheck::State::NotAnswered, core::Text::plain(QStringLiteral("无应答")) };
    rows[2].ownCells = QStringList { QStringLiteral("103室"), QStringLiteral("未到货") };
    rows[2].download = core::RowDownload::SendFailed;
    rows[2].check = { core::RowCheck::State::AnotherDevice,
        core::Text::plain(QStringLiteral("另一台设备应答（MAC 02-00-00-00-00-09，应为 02-1A-2B-3C-4D-5F）")) };
    // The MAC of the box that answered, not the expected one. answeredAt stays unset here, so the
    // report leaves 核对时间 empty.
    rows[2].mac = QStringLiteral("02-00-00-00-00-09");
    return rows;
}
// In the order of the cells in ownCells, which are matched to these columns by position.
const QStringList OwnColumns { QStringLiteral("安装位置"), QStringLiteral("备注") };

TEST_F(PlanFiles, TheReportWritesThePlansOwnColumnsAfterItsResults)
{
    core::WriteCsvFile(path, core::PlanReport(dayOfAPlanWithOwnColumns(), OwnColumns));
    // Row 4 has no own cells but still ends in empty ones for both columns, so that every line has
    // as many fields as the header.
    EXPECT_EQ(readBytes(path),
        Bom + "序号," + PlanHeader + ",设备MAC,下载,核对,MAC,核对时间,安装位置,备注\r\n" + "1,普通终端," + Initial
            + ",,已发送,已应答（8 秒）,02-1A-2B-3C-4D-5E,2026-05-04 10:00:09,101室,\"门口, \"\"左\"\"\"\r\n"
            + "2,普通终端," + Initial
            + ",,已发送（配置记录写入失败：D:\\配置记录.csv (Permission denied)）,无应答,,,102室,\r\n" + "3,普通终端,"
            + Initial
            + ",,下载配置参数错误！,另一台设备应答（MAC 02-00-00-00-00-09，应为 02-1A-2B-3C-4D-5F）,02-00-00-00-00-09,,"
              "103室,未到货\r\n"
            + "4,普通终端," + Initial + ",,待下载,,,,,\r\n");
}

// The report of a day imported the next: what was sent stays sent, every check and the own columns come back.
TEST_F(PlanFiles, AReportImportsAgainWithItsResultsAndOwnColumns)
{
    core::WriteCsvFile(path, core::PlanReport(dayOfAPlanWithOwnColumns(), OwnColumns));
    const auto read = core::ReadPlan(QByteArray::fromStdString(readBytes(path)), core::DeviceSettings {});
    // Stops the test here, since std::get below would throw if the import had returned its other
    // alternative.
    ASSERT_TRUE(std::holds_alternative<core::ImportedPlan>(read));
    const core::ImportedPlan& plan = std::get<core::ImportedPlan>(read);
    EXPECT_EQ(plan.ownColumns, OwnColumns);
    ASSERT_EQ(plan.rows.size(), 4u);
    for (const core::PlanRow& row : plan.rows)
        EXPECT_EQ(row.settings, initialSettings());

    const std::vector<core::PlanRow> day = dayOfAPlanWithOwnColumns();
    EXPECT_EQ(plan.rows[0].download, core::RowDownload::Sent);
    EXPECT_EQ(plan.rows[1].download, core::RowDownload::Sent);
    // The import has to take the reason back out of the brackets after 已发送, so this cell is parsed
    // and not just copied.
    EXPECT_EQ(plan.rows[1].recordFailure.written(), day[1].recordFailure.written());
    EXPECT_EQ(plan.rows[2].download, core::RowDownload::Pending) << "a failed send is sent again";
    EXPECT_EQ(plan.rows[3].download, core::RowDownload::Pending);
    // Includes the last row, never checked, whose empty cells must come back as the default state,
    // no text, no MAC and no time.
    for (std::size_t index = 0; index < day.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(plan.rows[index].check.state, day[index].check.state);
        EXPECT_EQ(plan.rows[index].check.text.written(), day[index].check.text.written());
        EXPECT_EQ(plan.rows[index].mac, day[index].mac);
        EXPECT_EQ(plan.rows[index].answeredAt, day[index].answeredAt);
    }
    EXPECT_EQ(plan.rows[0].ownCells, day[0].ownCells);
    // Compared with two empty strings and not with day[3], whose list is empty: the file holds a
    // cell for each column, and the import returns them.
    EXPECT_EQ(plan.rows[3].ownCells, (QStringList { QString(), QString() }));
}

TEST_F(PlanFiles, TheTemplateIsTheHeaderAndTheDevicePagesTexts)
{
    core::DeviceSettings page = initialSettings(OneKeyAlarm);
    // This address and the 10 below differ from Initial's 200 values, so the expected row shows
    // that the template takes its cells from the page.
    page.edtUpip = QStringLiteral("192.168.1.10");
    page.edtAddress = QStringLiteral("10");
    core::WriteCsvFile(path, core::PlanTemplate(page));
    // One example row, with 设备MAC and 备注 left empty, then a # line per device type. The
    // punctuation inside those lines is full-width, so no field needs CSV quotes.
    EXPECT_EQ(readBytes(path),
        Bom + PlanHeader + ",设备MAC,备注\r\n"
            + "一键报警,192.168.1.200,7500,192.168.1.10,192.168.1.248,192.168.1.1,7500,7510,7520,"
            + "10,255.255.255.255,224.0.1.48,255.255.255.0,192.168.1.248,0,0,0.0.0.0,0.0.0.0,,\r\n"
            + "# 普通终端：只用各类型共有的列\r\n" + "# 频道终端：只用各类型共有的列\r\n"
            + "# 点播终端：只用各类型共有的列\r\n"
            + "# 一键报警：子网掩码 填在“组播IP”列，报警主机一IP 填在“子网掩码”列，"
              "报警主机二IP 填在“寻呼服务器IP”列，“一键报警主机一地址”列，“一键报警主机二地址”列\r\n"
            + "# 寻呼主机：“组播IP”列，“子网掩码”列，“寻呼服务器IP”列\r\n"
            + "# 分区切换：从属功放设备编号 填在“组播IP”列\r\n" + "# 音频矩阵：只用各类型共有的列\r\n"
            + "# 消防矩阵：“组播IP”列\r\n" + "# 电源时序：只用各类型共有的列\r\n" + "# 网络收音：“组播IP”列\r\n"
            + "# 网络CD：“组播IP”列\r\n" + "# 网络功放：只用各类型共有的列\r\n"
            + "# KR-9点播终端：“子网掩码”列，点播服务器IP 填在“寻呼服务器IP”列，“收音组播IP”列，“线路组播IP”列\r\n");
}

TEST_F(PlanFiles, AFileThatCannotBeWrittenSaysWhere)
{
    // A regular file cannot be a parent folder, so the write below fails whatever permissions the
    // test runs with.
    writeBytes(path, "a file, not a folder");
    const QString intoAFile = path + QStringLiteral("/报告.csv");
    try {
        core::WriteCsvFile(intoAFile, core::PlanTemplate(initialSettings()));
        FAIL() << "written";
    } catch (const std::runtime_error& error) {
        // Compares only what precedes the first " (", because the reason behind it is the system's
        // own wording. The path itself must therefore not contain " (".
        EXPECT_EQ(
            QString::fromUtf8(error.what()).section(QStringLiteral(" ("), 0, 0), QDir::toNativeSeparators(intoAFile));
    }
}

} // namespace
