#include "core/plan/PlanImport.h"
#include "core/record/RecordColumns.h"
#include "tests/support/RowNames.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace
{

using rows::PrintTo;
using rows::rowName;
using enum protocol::DeviceType;

// The device page at the moment of import, every text unlike any a file below holds, so that each text taken
// from the page shows as such.
core::DeviceSettings Page()
{
    core::DeviceSettings page;
    page.deviceType = ChannelTerminal;
    for (const core::SettingsColumn& column : core::SettingsColumns())
        page.*column.text = QStringLiteral("页") + column.caption;
    return page;
}

std::string bracketed(const QString& text)
{
    return "[" + text.toStdString() + "]";
}

const char* stateName(core::RowCheck::State state)
{
    switch (state) {
    case core::RowCheck::State::None:
        return "none";
    case core::RowCheck::State::Running:
        return "running";
    case core::RowCheck::State::Answered:
        return "answered";
    case core::RowCheck::State::NotAnswered:
        return "not answered";
    case core::RowCheck::State::AnotherDevice:
        return "another device";
    }
    return "?";
}

// What a report gave the row back, where it gave anything.
std::string resultsOf(const core::PlanRow& row)
{
    std::string text;
    if (row.download != core::RowDownload::Pending)
        text += " sent";
    if (!row.identity.isEmpty())
        text += " to=" + bracketed(row.identity);
    if (!row.recordFailure.isEmpty())
        text += " recordFailure=" + bracketed(row.recordFailure.written());
    if (!row.check.text.isEmpty() || row.check.state != core::RowCheck::State::None)
        text += " 核对=" + bracketed(row.check.text.written()) + " " + stateName(row.check.state);
    if (!row.mac.isEmpty())
        text += " MAC=" + bracketed(row.mac);
    if (row.answeredAt.isValid())
        text += " 核对时间=" + bracketed(row.answeredAt.toString(Qt::ISODate));
    return text;
}

// The plan as one text: the plan's own columns, where it has any, then a line per device, its type's number, each
// text that is not the page's, its own cells and what a report said became of it.
std::string shown(const std::variant<core::ImportedPlan, core::PlanImportFailure>& result)
{
    if (const auto* failure = std::get_if<core::PlanImportFailure>(&result))
        return core::PlanImportMessage(*failure).toStdString();
    const core::DeviceSettings page = Page();
    const core::ImportedPlan& plan = std::get<core::ImportedPlan>(result);
    std::string text;
    if (!plan.ownColumns.isEmpty())
        text += "own " + bracketed(plan.ownColumns.join(u'|')) + "\n";
    for (const core::PlanRow& row : plan.rows) {
        const core::DeviceSettings& device = row.settings;
        text += std::to_string(static_cast<int>(device.deviceType));
        for (const core::SettingsColumn& column : core::SettingsColumns()) {
            if (device.*column.text != page.*column.text)
                text += " " + column.caption.toStdString() + "=" + bracketed(device.*column.text);
        }
        if (!device.deviceMac.isEmpty())
            text += " 设备MAC=" + bracketed(device.deviceMac);
        if (row.ownCells.size() != plan.ownColumns.size())
            text += " (" + std::to_string(row.ownCells.size()) + " own cells)";
        if (!plan.ownColumns.isEmpty())
            text += " own=" + bracketed(row.ownCells.join(u'|'));
        text += resultsOf(row) + "\n";
    }
    return text;
}

struct ImportCase {
    const char* name;
    QByteArray bytes;
    std::string plan;
};

class PlanFile : public testing::TestWithParam<ImportCase>
{
};

TEST_P(PlanFile, ImportsAsTheInstallerFilledItIn)
{
    EXPECT_EQ(shown(core::ReadPlan(GetParam().bytes, Page())), GetParam().plan);
}

const std::string TwoDevices = "1 更新后设备IP=[10.0.0.5] 设备地址=[5]\n2 更新后设备IP=[10.0.0.6] 设备地址=[6]\n";

INSTANTIATE_TEST_SUITE_P(Encodings, PlanFile,
    testing::Values(
        ImportCase { "Utf8WithMark",
            QByteArrayLiteral(
                "\xEF\xBB\xBF设备类型,更新后设备IP,设备地址\r\n普通终端,10.0.0.5,5\r\n频道终端,10.0.0.6,6\r\n"),
            TwoDevices },
        ImportCase { "Utf8",
            QByteArrayLiteral("设备类型,更新后设备IP,设备地址\r\n普通终端,10.0.0.5,5\r\n频道终端,10.0.0.6,6\r\n"),
            TwoDevices },
        // As Excel on Chinese Windows saves "CSV (逗号分隔)": 设备类型,更新后设备IP,备注 /
        // 频道终端,10.0.0.6,"一楼,大厅".
        ImportCase { "Gbk",
            QByteArrayLiteral(
                "\xC9\xE8\xB1\xB8\xC0\xE0\xD0\xCD,\xB8\xFC\xD0\xC2\xBA\xF3\xC9\xE8\xB1\xB8IP,\xB1\xB8\xD7\xA2"
                "\r\n\xC6\xB5\xB5\xC0\xD6\xD5\xB6\xCB,10.0.0.6,\"\xD2\xBB\xC2\xA5,\xB4\xF3\xCC\xFC\"\r\n"),
            "own [备注]\n2 更新后设备IP=[10.0.0.6] own=[一楼,大厅]\n" },
        ImportCase { "Utf16Refused",
            QByteArrayLiteral("\xFF\xFE"
                              "a\0,\0b\0"),
            "清单无法导入：文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）" }),
    rowName);

INSTANTIATE_TEST_SUITE_P(Columns, PlanFile,
    testing::Values(
        ImportCase { "AnyOrderUnknownOnesKeptInTheirOrder",
            QByteArrayLiteral("备注,设备地址,名称,更新后设备IP,设备类型\r\n东侧,5,一楼,10.0.0.5,普通终端\r\n"),
            "own [备注|名称]\n1 更新后设备IP=[10.0.0.5] 设备地址=[5] own=[东侧|一楼]\n" },
        ImportCase { "QuotedFields",
            QByteArrayLiteral("设备类型,备注,更新后设备IP\r\n普通终端,\"东侧,\"\"靠门\"\"\r\n二楼\",\"10.0.0.5\"\r\n"
                              "普通终端,,10.0.0.6\r\n"),
            "own [备注]\n1 更新后设备IP=[10.0.0.5] own=[东侧,\"靠门\"\r\n二楼]\n1 更新后设备IP=[10.0.0.6] own=[]\n" },
        // The installer's own text goes back into the report as it was written, full-width digits and blanks too.
        ImportCase { "OwnCellsAsWritten",
            QByteArrayLiteral("设备类型,安装位置,更新后设备IP\r\n1, ２０１室\t,１０．０．０．５\r\n"),
            "own [安装位置]\n1 更新后设备IP=[10.0.0.5] own=[ ２０１室\t]\n" },
        // Excel saves the empty columns right of a table with blank names; a line may end before an own column.
        ImportCase { "BlankNamesAreNoColumnsAndShortLinesEmptyCells",
            QByteArrayLiteral("设备类型,,安装位置,备注,\r\n1,,101,门口,\r\n1,,102\r\n1\r\n"),
            "own [安装位置|备注]\n1 own=[101|门口]\n1 own=[102|]\n1 own=[|]\n" },
        // A name the tool gives, the report's 序号 and results among them, is never the plan's own.
        ImportCase { "TheToolsNamesAreNotOwnColumns",
            QByteArrayLiteral("序号,设备类型,点播服务器IP,MAC,核对,核对时间,设备MAC,房间\r\n"
                              "7,1,10.0.0.8,02-1A-2B-3C-4D-5E,已应答,2026-05-04 10:00:09,,A1\r\n"),
            "own [房间]\n1 own=[A1]\n" },
        ImportCase { "HeaderNamesTrimmed", QByteArrayLiteral(" 设备类型 , 更新后设备IP\r\n1,10.0.0.5\r\n"),
            "1 更新后设备IP=[10.0.0.5]\n" },
        // Blanks around a cell are dropped: the device page would send 当前设备IP as it is.
        ImportCase { "CellsTrimmed",
            QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n1, 10.0.0.4\t, 10.0.0.5 \r\n"),
            "1 当前设备IP=[10.0.0.4] 更新后设备IP=[10.0.0.5]\n" },
        ImportCase { "BlankCellIsEmpty", QByteArrayLiteral("设备类型,组播IP\r\n寻呼主机,  \r\n普通终端, \r\n"),
            "5 组播IP=[]\n1\n" },
        ImportCase { "LineEndingEarlyTakesThePage",
            QByteArrayLiteral("设备类型,更新后设备IP,设备地址\r\n普通终端,10.0.0.5\r\n"),
            "1 更新后设备IP=[10.0.0.5]\n" },
        ImportCase { "FieldsBeyondTheHeaderIgnored",
            QByteArrayLiteral("设备类型,更新后设备IP,备注\r\n普通终端,10.0.0.5,a,9,9\r\n"),
            "own [备注]\n1 更新后设备IP=[10.0.0.5] own=[a]\n" },
        ImportCase { "WithoutTypeTheTypeOfThePage", QByteArrayLiteral("更新后设备IP\r\n10.0.0.5\r\n"),
            "2 更新后设备IP=[10.0.0.5]\n" },
        // Type 1 hides 组播IP, which its command still carries; type 5 shows it, so an empty one stays empty.
        ImportCase { "EmptyCellOfAHiddenFieldTakesThePage",
            QByteArrayLiteral("设备类型,组播IP,子网掩码\r\n普通终端,,\r\n寻呼主机,,\r\n"),
            "1\n5 组播IP=[] 子网掩码=[]\n" },
        ImportCase { "NoneOfThePlansColumns", QByteArrayLiteral("名称,IP\r\n一楼,10.0.0.5\r\n"),
            "清单无法导入：表头中没有清单的列（如“设备类型”“更新后设备IP”）" },
        ImportCase { "HeaderOnly", QByteArrayLiteral("设备类型,更新后设备IP\r\n"), "清单无法导入：清单中没有设备" },
        ImportCase { "UnclosedQuote", QByteArrayLiteral("设备类型,更新后设备IP\r\n1,10.0.0.5\r\n1,\"10.0.0.6\r\n"),
            "清单无法导入：第 3 行：引号没有闭合" }),
    rowName);

INSTANTIATE_TEST_SUITE_P(Types, PlanFile,
    testing::Values(ImportCase { "ByNameAndByNumber",
                        QByteArrayLiteral("设备类型\r\nKR-9点播终端\r\n13\r\n 4 \r\n网络CD\r\n"), "13\n13\n4\n11\n" },
        // In the Chinese window too, as these tests run.
        ImportCase {
            "ByEnglishName", QByteArrayLiteral("设备类型\r\nKR-9 on-demand terminal\r\n network cd \r\n"), "13\n11\n" },
        // The line counts the empty line that is skipped.
        ImportCase { "NeitherNameNorNumber", QByteArrayLiteral("设备类型\r\n普通终端\r\n\r\n14\r\n"),
            "清单无法导入：第 4 行：设备类型“14”既不是类型的名称，也不是 1 到 13" },
        ImportCase { "Empty", QByteArrayLiteral("设备类型,更新后设备IP\r\n,10.0.0.5\r\n"),
            "清单无法导入：第 2 行：设备类型“”既不是类型的名称，也不是 1 到 13" },
        ImportCase { "NameOfAnotherList", QByteArrayLiteral("设备类型\r\n终端\r\n"),
            "清单无法导入：第 2 行：设备类型“终端”既不是类型的名称，也不是 1 到 13" }),
    rowName);

// A plan drawn up in English names its columns as the English window's table does, in whatever letter case; the
// window's language does not matter, and these tests run in Chinese.
INSTANTIATE_TEST_SUITE_P(EnglishNames, PlanFile,
    testing::Values(
        ImportCase { "AnyLetterCaseBlanksAround",
            QByteArrayLiteral(" device TYPE ,New Device IP,DEVICE ADDRESS, Current command port\t,Room,mac\r\n"
                              "1,10.0.0.5,5,7501,101,02-1A-2B-3C-4D-5E\r\n"),
            "own [Room]\n1 当前设备命令端口=[7501] 更新后设备IP=[10.0.0.5] 设备地址=[5] own=[101]\n" },
        ImportCase { "EveryColumnOfTheTable",
            QByteArrayLiteral("No.,Device type,Current device IP,Current command port,New device IP,Server IP,Gateway,"
                              "Command port,Data port,Server port,Device address,Data broadcast IP,Multicast IP,"
                              "Subnet mask,Paging server IP,Alarm host 1 address,Alarm host 2 address,"
                              "Radio multicast IP,Line multicast IP,Device MAC\r\n"
                              "1,4,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,02-1A-2B-3C-4D-5E\r\n"),
            "4 当前设备IP=[a] 当前设备命令端口=[b] 更新后设备IP=[c] 服务器IP=[d] 网关地址=[e] 命令端口=[f] "
            "数据端口=[g] 服务器端口=[h] 设备地址=[i] 数据广播IP=[j] 组播IP=[k] 子网掩码=[l] 寻呼服务器IP=[m] "
            "一键报警主机一地址=[n] 一键报警主机二地址=[o] 收音组播IP=[p] 线路组播IP=[q] "
            "设备MAC=[02-1A-2B-3C-4D-5E]\n" },
        // One column named in both languages is the first of them, as a name given twice is.
        ImportCase { "ChineseAndEnglishOfOneColumn",
            QByteArrayLiteral("更新后设备IP,New device IP\r\n10.0.0.5,10.0.0.6\r\n"), "2 更新后设备IP=[10.0.0.5]\n" },
        ImportCase { "AReportWithEnglishNames",
            QByteArrayLiteral("No.,Device type,New device IP,Download,Check,MAC\r\n"
                              "1,1,10.0.0.5,已发送,已应答（8 秒）,02-1A-2B-3C-4D-5E\r\n"),
            "1 更新后设备IP=[10.0.0.5] sent 核对=[已应答（8 秒）] answered MAC=[02-1A-2B-3C-4D-5E]\n" },
        ImportCase { "NoneOfThePlansColumnsInEnglish", QByteArrayLiteral("Name,New IP\r\nHall,10.0.0.5\r\n"),
            "清单无法导入：表头中没有清单的列（如“设备类型”“更新后设备IP”）" }),
    rowName);

// The device page's captions of a type name those fields for rows of that type only.
INSTANTIATE_TEST_SUITE_P(TypeCaptions, PlanFile,
    testing::Values(ImportCase { "AlarmHosts",
                        QByteArrayLiteral("设备类型,报警主机一IP,报警主机二IP,组播IP\r\n一键报警,10.0.0.8,10.0.0.9,255."
                                          "255.0.0\r\n寻呼主机,10.0.0.8,10.0.0.9,224.0.1.48\r\n"),
                        "4 组播IP=[255.255.0.0] 子网掩码=[10.0.0.8] 寻呼服务器IP=[10.0.0.9]\n"
                        "5 组播IP=[224.0.1.48]\n" },
        ImportCase { "SlaveAmplifierNumber",
            QByteArrayLiteral("设备类型,从属功放设备编号\r\n分区切换,3\r\n普通终端,3\r\n"), "6 组播IP=[3]\n1\n" },
        ImportCase { "OnDemandServerWinsOverPagingServer",
            QByteArrayLiteral("设备类型,寻呼服务器IP,点播服务器IP\r\nKR-9点播终端,10.0.0.7,10.0.0.8\r\n"
                              "KR-9点播终端,10.0.0.7,\r\n寻呼主机,10.0.0.7,10.0.0.8\r\n"),
            "13 寻呼服务器IP=[10.0.0.8]\n13 寻呼服务器IP=[10.0.0.7]\n5 寻呼服务器IP=[10.0.0.7]\n" },
        ImportCase { "ACaptionAloneIsAPlan", QByteArrayLiteral("点播服务器IP\r\n10.0.0.8\r\n"), "2\n" }),
    rowName);

// As Excel on Chinese Windows saves a plan typed through a Chinese input method, with the installer's notes:
//   # 二楼东侧，按此清单逐台下载
//   设备类型,当前设备IP,当前设备命令端口,更新后设备IP,设备地址
//   　普通终端 ,　１２７．０．０．１,　７５００ ,１９２．１６８．１．１１　, ２０
//   #,下一台尚未到货
//   KR－9点播终端,127.0.0.1 ,7500,<tab>192.168.1.12 ,１２
const QByteArray FullWidthGbkPlan = QByteArrayLiteral(
    "# \xB6\xFE\xC2\xA5\xB6\xAB\xB2\xE0\xA3\xAC\xB0\xB4\xB4\xCB\xC7\xE5\xB5\xA5\xD6\xF0\xCC\xA8\xCF\xC2\xD4\xD8\r\n"
    "\xC9\xE8\xB1\xB8\xC0\xE0\xD0\xCD,\xB5\xB1\xC7\xB0\xC9\xE8\xB1\xB8IP,"
    "\xB5\xB1\xC7\xB0\xC9\xE8\xB1\xB8\xC3\xFC\xC1\xEE"
    "\xB6\xCB\xBF\xDA,\xB8\xFC\xD0\xC2\xBA\xF3\xC9\xE8\xB1\xB8IP,\xC9\xE8\xB1\xB8\xB5\xD8\xD6\xB7\r\n"
    "\xA1\xA1\xC6\xD5\xCD\xA8\xD6\xD5\xB6\xCB ,\xA1\xA1\xA3\xB1\xA3\xB2\xA3\xB7\xA3\xAE\xA3\xB0\xA3\xAE\xA3\xB0\xA3\xAE"
    "\xA3\xB1,\xA1\xA1\xA3\xB7\xA3\xB5\xA3\xB0\xA3\xB0 "
    ",\xA3\xB1\xA3\xB9\xA3\xB2\xA3\xAE\xA3\xB1\xA3\xB6\xA3\xB8\xA3\xAE"
    "\xA3\xB1\xA3\xAE\xA3\xB1\xA3\xB1\xA1\xA1, \xA3\xB2\xA3\xB0\r\n"
    "#,\xCF\xC2\xD2\xBB\xCC\xA8\xC9\xD0\xCE\xB4\xB5\xBD\xBB\xF5\r\n"
    "KR\xA3\xAD"
    "9\xB5\xE3\xB2\xA5\xD6\xD5\xB6\xCB,127.0.0.1 ,7500,\t192.168.1.12 ,\xA3\xB1\xA3\xB2\r\n");

// Cells as a spreadsheet shows them, and lines that are the installer's notes.
INSTANTIATE_TEST_SUITE_P(AsTyped, PlanFile,
    testing::Values(
        ImportCase { "FullWidthGbkWithComments", FullWidthGbkPlan,
            "1 当前设备IP=[127.0.0.1] 当前设备命令端口=[7500] 更新后设备IP=[192.168.1.11] 设备地址=[20]\n"
            "13 当前设备IP=[127.0.0.1] 当前设备命令端口=[7500] 更新后设备IP=[192.168.1.12] 设备地址=[12]\n" },
        ImportCase { "FullWidthColonAndInnerSpaceKept",
            QByteArrayLiteral("设备类型,更新后设备IP,服务器IP\r\n1,10.0.0.5　　,１０．０．\xE3\x80\x80０．１：\r\n"),
            "1 更新后设备IP=[10.0.0.5] 服务器IP=[10.0. 0.1:]\n" },
        ImportCase { "QuotedCommentAndHashInAnotherCell",
            QByteArrayLiteral("设备类型,更新后设备IP\r\n\"#1\",10.0.0.5\r\n1,#\r\n"), "1 更新后设备IP=[#]\n" },
        ImportCase { "HashLaterInTheFirstCell", QByteArrayLiteral("设备类型,更新后设备IP\r\n 1 #,10.0.0.6\r\n"),
            "清单无法导入：第 2 行：设备类型“ 1 #”既不是类型的名称，也不是 1 到 13" },
        // A failure names the line in the file, the comments above it counted.
        ImportCase { "LinesCountTheComments",
            QByteArrayLiteral("# 清单\r\n设备类型\r\n# 一楼\r\n普通终端\r\n　#二楼\r\n14\r\n"),
            "清单无法导入：第 6 行：设备类型“14”既不是类型的名称，也不是 1 到 13" },
        ImportCase { "CommentsOnly", QByteArrayLiteral("# 设备类型,更新后设备IP\r\n#1,10.0.0.5\r\n"),
            "清单无法导入：表头中没有清单的列（如“设备类型”“更新后设备IP”）" },
        ImportCase { "HeaderAndComments", QByteArrayLiteral("设备类型,更新后设备IP\r\n#1,10.0.0.5\r\n"),
            "清单无法导入：清单中没有设备" }),
    rowName);

// 配置记录.csv with the columns its check adds: the download's line says 已发送, the check's line after it what
// the check found.
const QByteArray RecordHeader = QByteArrayLiteral(
    "\xEF\xBB\xBF时间,设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,数据端口,服务器端口,"
    "设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,一键报警主机二地址,收音组播IP,线路组播IP,命令,"
    "核对结果,MAC\r\n");
QByteArray RecordLine(const char* type, const char* newIp, const char* address, const char* result, const char* mac)
{
    return QByteArrayLiteral("2026-05-04 10:00:00,") + type + ",192.168.1.200,7500," + newIp
        + ",192.168.1.248,192.168.1.1,7500,7510,7520," + address
        + ",255.255.255.255,224.0.1.48,255.255.255.0,192.168.1.248,0,0,0.0.0.0,0.0.0.0,48 C0," + result + "," + mac
        + "\r\n";
}
const std::string RecordDevice
    = " 当前设备IP=[192.168.1.200] 当前设备命令端口=[7500] 更新后设备IP=[%1] 服务器IP=[192.168.1.248] "
      "网关地址=[192.168.1.1] 命令端口=[7500] 数据端口=[7510] 服务器端口=[7520] 设备地址=[%2] "
      "数据广播IP=[255.255.255.255] 组播IP=[224.0.1.48] 子网掩码=[255.255.255.0] "
      "寻呼服务器IP=[192.168.1.248] 一键报警主机一地址=[0] 一键报警主机二地址=[0] "
      "收音组播IP=[0.0.0.0] 线路组播IP=[0.0.0.0]\n";

std::string recordDevice(const char* type, const char* newIp, const char* address)
{
    return type + QString::fromStdString(RecordDevice).arg(QLatin1String(newIp), QLatin1String(address)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Record, PlanFile,
    testing::Values(ImportCase { "WhatWasSentLastOfEachAddress",
                        RecordHeader + RecordLine("普通终端", "192.168.1.10", "10", "已发送", "")
                            + RecordLine("普通终端", "192.168.1.10", "10", "已应答（8 秒）", "02-1A-2B-3C-4D-5E")
                            + RecordLine("一键报警", "192.168.1.11", "11", "已发送", "")
                            + RecordLine("一键报警", "192.168.1.11", "11", "无应答", "")
                            // Sent again, to another device address: this line is the plan's.
                            + RecordLine("普通终端", "192.168.001.010", "110", "已发送", "")
                            + RecordLine("普通终端", "192.168.1.12", "12", "核对被新的核对取代", ""),
                        recordDevice("4", "192.168.1.11", "11") + recordDevice("1", "192.168.001.010", "110") },
        // The header the record had before it kept the check's answer: every line was a send.
        ImportCase { "WithoutResultsEveryLine",
            QByteArrayLiteral("时间,设备类型,更新后设备IP,命令\r\n2026-05-04 10:00:00,普通终端,192.168.1.10,48 C0\r\n"
                              "2026-05-04 10:00:09,普通终端,192.168.1.10,48 C0\r\n"),
            "1 更新后设备IP=[192.168.1.10]\n1 更新后设备IP=[192.168.1.10]\n" },
        ImportCase { "NothingSent", RecordHeader + RecordLine("普通终端", "192.168.1.10", "10", "无应答", ""),
            "清单无法导入：清单中没有设备" },
        // A record's other columns are the record's: its own path keeps no results and no own columns.
        ImportCase { "NeitherResultsNorOwnColumns",
            QByteArrayLiteral(
                "时间,设备类型,更新后设备IP,命令,核对结果,MAC,下载,备注\r\n"
                "2026-05-04 10:00:00,普通终端,192.168.1.10,48 C0,已发送,02-1A-2B-3C-4D-5E,已发送,一楼\r\n"),
            "1 更新后设备IP=[192.168.1.10]\n" }),
    rowName);

// A report imported as a plan: a row that was sent stays sent, and every row keeps its check, so that a day goes
// on after the tool was closed. Its own columns come after 核对时间.
const QByteArray ReportHeader
    = QByteArrayLiteral("\xEF\xBB\xBF序号,设备类型,更新后设备IP,设备MAC,下载,核对,MAC,核对时间,"
                        "安装位置,备注\r\n");

INSTANTIATE_TEST_SUITE_P(Report, PlanFile,
    testing::Values(
        ImportCase { "SentAndAnsweredKept",
            ReportHeader
                + "1,普通终端,10.0.0.5,02-1A-2B-3C-4D-5E,已发送,已应答（8 秒）,02-1A-2B-3C-4D-5E,2026-05-04 10:00:09,"
                  "101,\r\n",
            "own [安装位置|备注]\n1 更新后设备IP=[10.0.0.5] 设备MAC=[02-1A-2B-3C-4D-5E] own=[101|] sent "
            "to=[02-1A-2B-3C-4D-5E] 核对=[已应答（8 秒）] answered MAC=[02-1A-2B-3C-4D-5E] "
            "核对时间=[2026-05-04T10:00:09]\n" },
        // The 设备MAC of a row sent is the box its command went to; a row still waiting is only bound to its box.
        ImportCase { "TheBoxASentRowWentTo",
            ReportHeader + "1,普通终端,10.0.0.5,02:1a:2b:3c:4d:5e,已发送,,,,,\r\n"
                + "2,普通终端,10.0.0.6,02-1A-2B-3C-4D-5F,待下载,,,,,\r\n" + "3,普通终端,10.0.0.7,,已发送,,,,,\r\n",
            "own [安装位置|备注]\n1 更新后设备IP=[10.0.0.5] 设备MAC=[02:1a:2b:3c:4d:5e] own=[|] sent "
            "to=[02-1A-2B-3C-4D-5E]\n1 更新后设备IP=[10.0.0.6] 设备MAC=[02-1A-2B-3C-4D-5F] own=[|]\n"
            "1 更新后设备IP=[10.0.0.7] own=[|] sent\n" },
        ImportCase { "SentWithoutItsRecordLine",
            ReportHeader
                + "1,普通终端,10.0.0.5,,已发送（配置记录写入失败：D:\\工具\\配置记录.csv (Permission denied)）,"
                  "无法核对：Operation not permitted,,,101,\r\n",
            "own [安装位置|备注]\n1 更新后设备IP=[10.0.0.5] own=[101|] sent recordFailure=[D:\\工具\\配置记录.csv "
            "(Permission denied)] 核对=[无法核对：Operation not permitted] not answered\n" },
        // Only a sent row is kept as sent: a fault, a failed send and a row that waited are sent again as any other.
        ImportCase { "NotSentIsPending",
            ReportHeader + "1,普通终端,10.0.0.5,,不合规则：设备地址：'２０' 不是数字,,,,,\r\n"
                + "2,普通终端,10.0.0.6,,下载配置参数错误！,正在核对 …,,,,\r\n"
                + "3,普通终端,10.0.0.7,,待下载,无应答,,2026-05-04 09:30:00,,\r\n"
                + "4,普通终端,10.0.0.8,,当前设备IP 无应答，未下载,另一台设备应答,,,,\r\n",
            "own [安装位置|备注]\n1 更新后设备IP=[10.0.0.5] own=[|]\n"
            "1 更新后设备IP=[10.0.0.6] own=[|] 核对=[正在核对 …] none\n"
            "1 更新后设备IP=[10.0.0.7] own=[|] 核对=[无应答] not answered 核对时间=[2026-05-04T09:30:00]\n"
            "1 更新后设备IP=[10.0.0.8] own=[|] 核对=[另一台设备应答] not answered\n" },
        ImportCase { "AnotherBoxAtTheAddress",
            ReportHeader
                + "1,普通终端,10.0.0.5,,已发送,另一台设备应答（MAC 02-00-00-00-00-09，应为 02-1A-2B-3C-4D-5E）,"
                  "02-00-00-00-00-09,,,\r\n",
            "own [安装位置|备注]\n1 更新后设备IP=[10.0.0.5] own=[|] sent "
            "核对=[另一台设备应答（MAC 02-00-00-00-00-09，应为 02-1A-2B-3C-4D-5E）] another device "
            "MAC=[02-00-00-00-00-09]\n" },
        // Saved again from Excel, which shows 核对时间 as a date and writes it its way.
        ImportCase { "ResavedByExcel",
            QByteArrayLiteral("序号,设备类型,更新后设备IP,下载,核对,MAC,核对时间\r\n"
                              "1,普通终端,10.0.0.5,已发送,已应答（8 秒）,02-1A-2B-3C-4D-5E,2026/5/4 10:00\r\n"
                              "2,普通终端,10.0.0.6,已发送 ,已应答,02-1A-2B-3C-4D-5F,2026/5/4 9:05:07\r\n"),
            "1 更新后设备IP=[10.0.0.5] sent 核对=[已应答（8 秒）] answered MAC=[02-1A-2B-3C-4D-5E] "
            "核对时间=[2026-05-04T10:00:00]\n"
            "1 更新后设备IP=[10.0.0.6] sent 核对=[已应答] answered MAC=[02-1A-2B-3C-4D-5F] "
            "核对时间=[2026-05-04T09:05:07]\n" },
        // Without the report's 下载 a file is a plan: its 核对 and MAC are nobody's results.
        ImportCase { "APlanWithResultNamesIsNoReport",
            QByteArrayLiteral("设备类型,更新后设备IP,核对,MAC\r\n1,10.0.0.5,已应答,02-1A-2B-3C-4D-5E\r\n"),
            "1 更新后设备IP=[10.0.0.5]\n" }),
    rowName);

TEST(PlanFileOnDisk, AFileThatCannotBeReadSaysWhyWithItsPath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.csv"));
    const std::string message = shown(core::ReadPlanFile(path, Page()));
    EXPECT_EQ(message.rfind("清单无法导入：", 0), 0u) << message;
    EXPECT_NE(message.find("清单.csv ("), std::string::npos) << message;
}

// Past the limit the plan is refused while it is read, so that its size says so and not a later line's fault.
TEST(LargePlan, MoreThanTheRowsAllowedIsRefusedAsTooLarge)
{
    QByteArray atLimit = QByteArrayLiteral("设备类型\r\n");
    for (int row = 0; row < core::MaxPlanRows; ++row)
        atLimit += "1\r\n";
    const auto taken = core::ReadPlan(atLimit, Page());
    ASSERT_TRUE(std::holds_alternative<core::ImportedPlan>(taken)) << shown(taken);
    EXPECT_EQ(std::get<core::ImportedPlan>(taken).rows.size(), std::size_t { core::MaxPlanRows });

    EXPECT_EQ(shown(core::ReadPlan(atLimit + "1\r\n0\r\n", Page())), "清单过大：超过 100000 行");
}

TEST(LargePlan, AFileOfMoreThanFiftyMegabytesIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xFE"); // UTF-16, which a read would refuse with its own reason
    ASSERT_TRUE(file.resize(core::MaxPlanFileBytes));
    file.close();
    EXPECT_EQ(shown(core::ReadPlanFile(path, Page())),
        "清单无法导入：文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）");

    ASSERT_TRUE(file.resize(core::MaxPlanFileBytes + 1));
    EXPECT_EQ(shown(core::ReadPlanFile(path, Page())), "清单过大：文件超过 50 MB");
}

} // namespace
