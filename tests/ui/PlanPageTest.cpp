/*
 * Drives the site plan page as an installer would: a test saves bytes as a plan file, queues
 * answers for the dialogs, presses a button or edits a cell, then reads the table, the notices and
 * the files written. A row's fault shows in its 下载 cell, while a file refused whole shows as a
 * notice. Echo answers come from a fake probe and commands go to a loopback peer, so a test can
 * tell what was asked and what was sent. Checks end later than the press that starts them, so
 * tests run the event loop before reading their results.
 */
#include "core/device/DeviceTypeNames.h"
#include "core/plan/PlanImport.h"
#include "core/text/DefaultErrorText.h"
#include "tests/support/DeviceTypeName.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowNames.h"
#include "tests/ui/PlanPageFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using enum protocol::DeviceType;
using rows::PrintTo;
using rows::rowName;

// A plan of 设备类型, 更新后设备IP and 备注 whose rows are all the given line.
QByteArray planOf(int rows, const QByteArray& line)
{
    // The header is written even for zero rows, so planOf(0, {}) gives a bare header to which a
    // test appends lines of its own.
    QByteArray bytes = QByteArrayLiteral("设备类型,更新后设备IP,备注\r\n");
    // The 2 is the \r\n after each row.
    bytes.reserve(bytes.size() + rows * (line.size() + 2));
    for (int row = 0; row < rows; ++row)
        bytes += line + "\r\n";
    return bytes;
}

// Packs the four parts with the first in the highest byte: 192, 168, 1, 11 gives 0xC0A8010B. The
// first part is converted before its shift because 192 << 24 does not fit a signed 32-bit int.
constexpr net::Ipv4Address address(int a, int b, int c, int d)
{
    return (net::Ipv4Address(a) << 24) | (b << 16) | (c << 8) | d;
}

TEST_F(PlanPage, IsThePageAfterTheLockNoticeAndLockedWithTheOthers)
{
    auto* pages = control<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->widget(gui::PlanPageIndex)->objectName(), QStringLiteral("TabSheet5"));
    EXPECT_EQ(pages->tabText(gui::PlanPageIndex), QStringLiteral("  批量配置  "));
    EXPECT_TRUE(pages->isEnabled());
    // BitBtn2 locks the window and BitBtn1 unlocks it. Qt disables the children of a disabled
    // widget, so the import button follows the state of the pages.
    click("BitBtn2");
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(control<QPushButton>("btnImportPlan")->isEnabled());
    click("BitBtn1");
    EXPECT_TRUE(control<QPushButton>("btnImportPlan")->isEnabled());
}

TEST_F(PlanPage, ButtonsFilterAndTableAreTheFormsInTabOrderEachWithItsShortcut)
{
    struct Control {
        const char* name;
        QString caption;
        const char* shortcut;
    };
    const std::vector<Control> controls = {
        { "btnImportPlan", QStringLiteral("导入清单"), "Alt+I" },
        { "btnSaveTemplate", QStringLiteral("保存清单模板"), "Alt+T" },
        { "btnDownloadRow", QStringLiteral("下载本行"), "Alt+D" },
        { "btnDownloadAll", QStringLiteral("全部下载"), "Alt+A" },
        { "btnCheckAll", QStringLiteral("全部核对"), "Alt+C" },
        { "btnExportReport", QStringLiteral("导出报告"), "Alt+E" },
        { "chkUnfinished", QStringLiteral("只看未完成"), "Alt+U" },
    };
    // The order of the vector is the tab order under test. Each pass checks the control that has
    // the focus and sends one Tab, so the Tab after the last entry has to land on the table.
    control<QWidget>("btnImportPlan")->setFocus();
    for (const Control& expected : controls) {
        EXPECT_EQ(focusedName().toStdString(), expected.name);
        const auto* button = control<QAbstractButton>(expected.name);
        EXPECT_EQ(button->text(), expected.caption);
        EXPECT_EQ(button->shortcut(), QKeySequence(QString::fromLatin1(expected.shortcut))) << expected.name;
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
    EXPECT_EQ(focusedName(), QStringLiteral("tvPlan"));
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 0 / 0"));
    EXPECT_EQ(planView()->model()->columnCount(), core::PlanColumnCount);
}

TEST_F(PlanPage, EnterOnAFocusedButtonPressesItAndKeepsTheFocus)
{
    control<QWidget>("btnImportPlan")->setFocus();
    // No file is queued for the dialog, so the import ends there; the one Open entry recorded
    // shows that the key pressed the button exactly once.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Open).size(), 1);
    EXPECT_EQ(focusedName(), QStringLiteral("btnImportPlan"));
}

TEST_F(PlanPage, TheTableShowsThePlanTestedAndSelectsTheFirstRowToSend)
{
    // Row 1 gives its type as a number and an address of five parts, row 2 gives its type by name.
    // The table shows names for both.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP,设备地址\r\n"
                                 "1,192.168.1.2.0,10\r\n"
                                 "KR-9点播终端,192.168.1.11,11\r\n"
                                 "普通终端,192.168.1.12,12\r\n"));
    ASSERT_EQ(planRows(), 3);
    EXPECT_EQ(plan().headerData(core::PlanNumberColumn, Qt::Horizontal).toString(), QStringLiteral("序号"));
    EXPECT_EQ(cell(0, core::PlanNumberColumn), QStringLiteral("1"));
    EXPECT_EQ(cell(0, core::PlanTypeColumn), QStringLiteral("普通终端"));
    EXPECT_EQ(cell(1, core::PlanTypeColumn), QStringLiteral("KR-9点播终端"));
    EXPECT_EQ(downloadCells(), "不合规则：更新后设备IP：'192.168.1.2.0' 不是数字 | 待下载 | 待下载");
    EXPECT_EQ(plan().index(0, core::PlanDownloadColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // Indexes count from 0: index 0 is at fault, so the selection goes to index 1, the first row
    // that is 待下载.
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 0 / 3"));
    EXPECT_TRUE(dialogs.notices().isEmpty());
}

TEST_F(PlanPage, WhatThePlanLeavesOutIsTheDevicePagesAtTheMomentOfImport)
{
    showDevicePage();
    chooseType(PagingStation);
    setText("edtServerPort", QStringLiteral("7600"));
    setText("edtGroupIP", QStringLiteral("224.0.1.60"));
    showPlanPage();
    // 设备类型 and 服务器端口 are not in the header, so the device page supplies them. 组播IP is in the
    // header with an empty cell, and that emptiness is kept and tested instead of turning into
    // 224.0.1.60.
    importPlan(QByteArrayLiteral("更新后设备IP,组播IP\r\n192.168.1.11,\r\n"));
    // Typed after the import: a plan that read the device page only when shown would give 7700
    // here, not 7600.
    setText("edtServerPort", QStringLiteral("7700"));
    EXPECT_EQ(cell(0, core::PlanTypeColumn), QStringLiteral("寻呼主机"));
    EXPECT_EQ(cell(0, core::PlanTypeColumn + 8), QStringLiteral("7600")) << "服务器端口";
    EXPECT_EQ(cell(0, core::PlanTypeColumn + 1), QStringLiteral("127.0.0.1")) << "当前设备IP";
    EXPECT_EQ(cell(0, core::PlanTypeColumn + 11), QString()) << "组播IP, shown for type 5, left empty";
    EXPECT_EQ(downloadCell(0), QStringLiteral("不合规则：组播IP不能为空！"));
}

struct RefusalCase {
    const char* name;
    QByteArray bytes;
    const char* notice;
};

using RefusedImport = PlanPageWith<RefusalCase>;

TEST_P(RefusedImport, SaysWhyAndLeavesTheTableAsItWas)
{
    // Two good rows with the second one selected give the refused file something to disturb: a
    // table emptied, replaced or reselected fails the checks below.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.12\r\n"));
    selectRow(1);
    // Drops what the first import recorded, so the notice compared below is the refused file's
    // alone.
    dialogs.clear();
    importPlan(GetParam().bytes);
    EXPECT_EQ(dialogs.notices(), QStringList { QString::fromUtf8(GetParam().notice) });
    ASSERT_EQ(planRows(), 2);
    EXPECT_EQ(cell(1, core::PlanTypeColumn + 3), QStringLiteral("192.168.1.12"));
    EXPECT_EQ(currentRow(), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedImport,
    testing::Values(RefusalCase { "Utf16",
                        QByteArrayLiteral("\xFF\xFE"
                                          "a\0"),
                        "清单无法导入：文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）" },
        RefusalCase { "TypeNeitherNameNorNumber", QByteArrayLiteral("设备类型\r\n1\r\n0\r\n"),
            "清单无法导入：第 3 行：设备类型“0”既不是类型的名称，也不是 1 到 13" },
        RefusalCase { "NoneOfThePlansColumns", QByteArrayLiteral("名称\r\n一楼\r\n"),
            "清单无法导入：表头中没有清单的列（如“设备类型”“更新后设备IP”）" },
        // The type's fault further on is never reached.
        RefusalCase { "MoreRowsThanAPlanHas", planOf(core::MaxPlanRows + 1, "1,192.168.1.11") + "0,192.168.1.12\r\n",
            "清单过大：超过 100000 行" }),
    rowName);

TEST_F(PlanPage, AFileOfMoreThanFiftyMegabytesIsRefusedAsTooLarge)
{
    importPlan(QByteArrayLiteral("设备类型\r\n1\r\n"));
    QFile file(planPath);
    // Grows the saved plan in place to one byte over the limit. Its start is still the plan that
    // was just imported, so the refusal has to come from the size.
    ASSERT_TRUE(file.resize(core::MaxPlanFileBytes + 1));
    dialogs.openAnswers.push_back(planPath);
    click("btnImportPlan");
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("清单过大：文件超过 50 MB") });
    EXPECT_EQ(planRows(), 1);
}

// --- A large plan ---

// Rows enough to make a file of more than a megabyte, each with a long note that the plan ignores.
const QByteArray LargePlan = planOf(4000, "1,10.0.0.1," + QByteArray(300, 'x'));

TEST_F(PlanPage, ALargePlanIsReadBehindAProgressBoxThatEndsWhenItIsRead)
{
    // Each row is 311 characters and a two-byte line end, 313 bytes in all, so the 4000 rows come
    // to 1,252,000 bytes.
    importPlan(LargePlan);
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Progress), QStringList { QStringLiteral("正在导入清单……") });
    ASSERT_EQ(dialogs.progresses.size(), 1u);
    // The last advance has to equal the step count the box was given, which shows that the reading
    // ran to its end and the box did not merely close.
    EXPECT_EQ(dialogs.progresses[0].advances.back(), dialogs.progresses[0].steps);
    EXPECT_EQ(planRows(), 4000);
    // All rows share 10.0.0.1. The last one names row 1 as its double, not the row just above it.
    EXPECT_EQ(downloadCell(3999), QStringLiteral("更新后设备IP与第 1 行相同"));
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 0 / 4000"));
}

TEST_F(PlanPage, CancellingALargePlansProgressLeavesTheTableAsItWas)
{
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.12\r\n"));
    selectRow(1);
    dialogs.cancelProgressAt = 0;
    importPlan(LargePlan);
    EXPECT_EQ(dialogs.progresses.size(), 1u);
    EXPECT_EQ(planRows(), 2);
    EXPECT_EQ(currentRow(), 1);
    // A cancel is the user's own choice, so it is not reported as a failed import.
    EXPECT_TRUE(dialogs.notices().isEmpty());

    // The next import reads the file anew.
    dialogs.cancelProgressAt.reset();
    importPlan(LargePlan);
    EXPECT_EQ(planRows(), 4000);
}

TEST_F(PlanPage, APressOfImportWhileAPlanIsReadDoesNothing)
{
    bool pressed = false;
    dialogs.whileShown = [&] {
        // Waits until the progress box is up, then presses once: without the flag, every further
        // call of this hook would queue a file and press again.
        if (!dialogs.progresses.empty() && !pressed) {
            pressed = true;
            // Gives the second press a file to read, so that a press that did get through would
            // add an Open entry and a progress box to the counts below.
            dialogs.openAnswers.push_back(planPath);
            click("btnImportPlan");
        }
    };
    importPlan(LargePlan);
    // Without this the counts would also hold if the press had never been made.
    ASSERT_TRUE(pressed);
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Open).size(), 1);
    EXPECT_EQ(dialogs.progresses.size(), 1u);
    EXPECT_EQ(planRows(), 4000);
}

TEST_F(PlanPage, AFileThatCannotBeReadIsRefusedWithItsPath)
{
    dialogs.openAnswers.push_back(exeDir.filePath(QStringLiteral("没有的清单.csv")));
    click("btnImportPlan");
    ASSERT_EQ(dialogs.notices().size(), 1);
    // Only the start is compared: the notice goes on after the path, and this test leaves that
    // part open.
    EXPECT_TRUE(dialogs.notices()[0].startsWith(
        QStringLiteral("清单无法导入：") + QDir::toNativeSeparators(exeDir.filePath(QStringLiteral("没有的清单.csv")))))
        << dialogs.notices()[0].toStdString();
}

TEST_F(PlanPage, CancellingTheOpenDialogChangesNothing)
{
    importPlan(QByteArrayLiteral("设备类型\r\n1\r\n"));
    // importPlan used up the one answer queued, so this press gets no file, just as when the user
    // cancels.
    click("btnImportPlan");
    EXPECT_EQ(planRows(), 1);
    EXPECT_TRUE(dialogs.notices().isEmpty());
}

// --- One set of field tests: a row's fault is the notice the device page shows for the same texts ---

struct SameRuleCase {
    std::string name;
    protocol::DeviceType type;
    std::vector<Edit> edits;
};

using SameRules = PlanPageWith<SameRuleCase>;

// The same texts go through both pages. The device page refuses them with a box; then a plan that
// inherits them from that page must show the same message in its row. A rule changed for one page
// and not for the other fails here.
TEST_P(SameRules, ARowStopsWhereTheDevicePageStopsWithItsMessage)
{
    showDevicePage();
    chooseType(GetParam().type);
    for (const Edit& edit : GetParam().edits)
        type(edit);
    download();
    ASSERT_TRUE(nothingSent());
    // A broken rule comes up as a notice and a text that does not convert as an error. Exactly one
    // box of either kind means that the page stopped at its first fault.
    const QStringList boxes = dialogs.notices() + dialogs.errors();
    ASSERT_EQ(boxes.size(), 1);

    // Every text of the row is the device page's: the plan names the type alone.
    showPlanPage();
    importPlan(QByteArrayLiteral("设备类型\r\n") + QByteArray::number(static_cast<int>(GetParam().type)) + "\r\n");
    const QString fault = downloadCell(0);
    ASSERT_TRUE(fault.startsWith(QStringLiteral("不合规则："))) << fault.toStdString();
    // The prefix 不合规则： is five characters long; what follows it is the bare message.
    const QString message = fault.mid(5);
    if (dialogs.errors().isEmpty()) {
        EXPECT_EQ(message, boxes[0]);
        return;
    }
    // The page's conversion error names the text that failed, which the plan gives in Chinese after its column.
    const QString english = QStringLiteral("' is not a valid integer value.");
    ASSERT_TRUE(boxes[0].startsWith(QLatin1Char('\'')) && boxes[0].endsWith(english)) << boxes[0].toStdString();
    // english begins with the closing quote and is 31 characters long. For '75OO' is not a valid
    // integer value. the box has 36 characters, so 36 - 1 - 31 = 4 are taken from index 1, which
    // gives 75OO. The row must then end with ：'75OO' 不是数字.
    const QString failed = boxes[0].mid(1, boxes[0].size() - 1 - english.size());
    EXPECT_TRUE(message.endsWith(QStringLiteral("：'%1' 不是数字").arg(failed))) << message.toStdString();
}

// The type matters as much as the text, because one edit box serves different fields: edtGroupIP
// is tested under three types, and so is edtCallIp, each time against the rule of the type chosen.
// The last two cases hold text that is not a number and so reach the branch for conversion errors;
// an empty or misshapen address is met by a notice.
INSTANTIATE_TEST_SUITE_P(Types, SameRules,
    testing::Values(SameRuleCase { "EmptyCurrentIp", OrdinaryTerminal, { { "edtCurrIP", "" } } },
        SameRuleCase { "ShortNewIp", ChannelTerminal, { { "edtUpip", "1.2.3." } } },
        SameRuleCase { "LongGateway", NetworkAmplifier, { { "edtNetIP", "192.168.100.1000" } } },
        SameRuleCase { "EmptyGroupOfAPagingStation", PagingStation, { { "edtGroupIP", "" } } },
        SameRuleCase { "AlarmHostOneEmpty", OneKeyAlarm, { { "edtYM", "" } } },
        SameRuleCase { "AlarmHostTwoShort", OneKeyAlarm, { { "edtCallIp", "1.2.3" } } },
        SameRuleCase { "PagingServerLong", PagingStation, { { "edtCallIp", "192.168.100.2000" } } },
        SameRuleCase { "OnDemandServerEmpty", Kr9OnDemandTerminal, { { "edtCallIp", "" } } },
        SameRuleCase { "RadioGroupShort", Kr9OnDemandTerminal, { { "edtRadio", "0.0.0" } } },
        SameRuleCase { "LineGroupEmpty", Kr9OnDemandTerminal, { { "edtAux", "" } } },
        SameRuleCase { "MaskOfTheAlarmInTheGroupField", OneKeyAlarm, { { "edtGroupIP", "" } } },
        SameRuleCase { "CommandPortNoNumber", FireMatrix, { { "edtOrder", "75OO" } } },
        SameRuleCase { "SlaveAmplifierNoNumber", ZoneSwitch, { { "edtGroupIP", "一" } } }),
    rowName);

TEST_F(PlanPage, TypeNamesAreTheTypeListsItems)
{
    // A plan names its types with the words of this list, so names and order have to agree item by
    // item. Adding or moving a type means changing both sides and the count here.
    auto* list = control<QComboBox>("cmbType");
    ASSERT_EQ(list->count(), 13);
    for (int item = 0; item < list->count(); ++item)
        EXPECT_EQ(core::DeviceTypeName(protocol::DeviceTypeOfListIndex(item)).shown(), list->itemText(item)) << item;
}

// --- Editing ---

TEST_F(PlanPage, AnEditTestsEveryRowAgain)
{
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.12\r\n1,192.168.1.13\r\n"));
    // The fields follow the type column in the order of PlanHeader, so offset 3 is 更新后设备IP.
    const QModelIndex newIpOfRow3 = plan().index(2, core::PlanTypeColumn + 3);
    ASSERT_TRUE(plan().flags(newIpOfRow3) & Qt::ItemIsEditable);
    EXPECT_FALSE(plan().flags(plan().index(2, core::PlanDownloadColumn)) & Qt::ItemIsEditable);

    planView()->model()->setData(newIpOfRow3, QStringLiteral("192.168.001.011"));
    EXPECT_EQ(downloadCells(), "更新后设备IP与第 3 行相同 | 待下载 | 更新后设备IP与第 1 行相同");
    // Moving row 1 to a free address also clears row 3, which still reads 192.168.001.011.
    planView()->model()->setData(plan().index(0, core::PlanTypeColumn + 3), QStringLiteral("192.168.1.14"));
    EXPECT_EQ(downloadCells(), "待下载 | 待下载 | 待下载");
}

// Two rows that name one box, however each writes its MAC, are a fault from the import on; an edit of either 设备MAC
// tests both rows again, and so does one that names the box a third time.
TEST_F(PlanPage, TwoRowsNamingOneBoxAreAFaultFromTheImportOn)
{
    // The first two MACs differ only in letter case and separators, so they are one box and each
    // row names the other. Row 3 leaves its MAC empty and has no fault.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP,设备MAC\r\n1,192.168.1.11,02-1a-2b-3c-4d-5e\r\n"
                                 "1,192.168.1.12,02:1A:2B:3C:4D:5E\r\n1,192.168.1.13,\r\n"));
    EXPECT_EQ(downloadCells(), "设备MAC与第 2 行相同 | 设备MAC与第 1 行相同 | 待下载");
    const auto macOfRow = [&](int row) { return plan().index(row, core::PlanDeviceMacColumn); };
    ASSERT_TRUE(plan().flags(macOfRow(1)) & Qt::ItemIsEditable);

    // Ending in 5F instead of 5E, row 2 now names another box, which frees row 1 as well.
    planView()->model()->setData(macOfRow(1), QStringLiteral("02-1A-2B-3C-4D-5F"));
    EXPECT_EQ(downloadCells(), "待下载 | 待下载 | 待下载");
    planView()->model()->setData(macOfRow(2), QStringLiteral("02-1a-2b-3c-4d-5f"));
    EXPECT_EQ(downloadCells(), "待下载 | 设备MAC与第 3 行相同 | 设备MAC与第 2 行相同");
    EXPECT_EQ(plan().index(2, core::PlanDownloadColumn).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // An emptied 设备MAC binds the row to no box, so row 3 is left as the only one that names 5F.
    planView()->model()->setData(macOfRow(1), QString());
    EXPECT_EQ(downloadCells(), "待下载 | 待下载 | 待下载");
}

// The view repaints what the model says has changed: every row whose 下载 an edit changes lies in a range it names.
TEST_F(PlanPage, AnEditTellsTheViewOfEveryRowWhoseDownloadChanged)
{
    // Rows 1, 3 and 5 start with the same address, so that one edit can change rows far from it.
    // Moving row 1 to .12 makes a double of row 2 and leaves rows 3 and 5 with only each other to
    // name.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.12\r\n1,192.168.1.11\r\n"
                                 "1,192.168.1.13\r\n1,192.168.1.11\r\n1,192.168.1.14\r\n"));
    std::vector<std::pair<int, int>> ranges;
    QObject::connect(&plan(), &QAbstractItemModel::dataChanged, window.get(),
        [&](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            // Keeps a change only if its columns span 下载; a range that covers just the edited cell
            // would not repaint the fault text.
            if (topLeft.column() <= core::PlanDownloadColumn && bottomRight.column() >= core::PlanDownloadColumn)
                ranges.emplace_back(topLeft.row(), bottomRight.row());
        });
    for (const auto& [row, newIp] : std::vector<std::pair<int, const char*>> {
             { 0, "192.168.1.12" }, { 1, "192.168.1.15" }, { 5, "192.168.1.11" }, { 2, "1.2.3" } }) {
        std::vector<QString> before;
        for (int index = 0; index < planRows(); ++index)
            before.push_back(downloadCell(index));
        // Ranges left from the edit before could hide one that is missing now.
        ranges.clear();
        planView()->model()->setData(plan().index(row, core::PlanTypeColumn + 3), QString::fromUtf8(newIp));
        for (int index = 0; index < planRows(); ++index) {
            // The check runs one way: a range may cover rows that did not change, but a changed
            // row outside every range would stay stale on the screen.
            if (downloadCell(index) == before[static_cast<std::size_t>(index)])
                continue;
            const bool told = std::any_of(ranges.begin(), ranges.end(),
                [index](const std::pair<int, int>& range) { return range.first <= index && index <= range.second; });
            EXPECT_TRUE(told) << "row " << index + 1 << " after " << newIp << " in row " << row + 1;
        }
    }
    // Row 3 now fails its own rule and drops out of the comparison, so of the three rows that held
    // .11 only 5 and 6 remain and name each other. Rows 1 and 2 ended on .12 and .15, which no
    // other row holds.
    EXPECT_EQ(downloadCells(),
        "待下载 | 待下载 | 不合规则：不合规则的非法更新后设备IP！ | 待下载 | 更新后设备IP与第 6 行相同 | "
        "更新后设备IP与第 5 行相同");
}

TEST_F(PlanPage, TheTypeIsEditedByNameOrNumber)
{
    importPlan(QByteArrayLiteral("设备类型\r\n1\r\n"));
    const QModelIndex type = plan().index(0, core::PlanTypeColumn);
    EXPECT_TRUE(planView()->model()->setData(type, QStringLiteral("13")));
    EXPECT_EQ(cell(0, core::PlanTypeColumn), QStringLiteral("KR-9点播终端"));
    EXPECT_TRUE(planView()->model()->setData(type, QStringLiteral("网络CD")));
    EXPECT_EQ(cell(0, core::PlanTypeColumn), QStringLiteral("网络CD"));
    // Type numbers end at 13. The model refuses 14 outright and keeps the old type, whereas a bad
    // address is taken into its cell and shown as a fault.
    EXPECT_FALSE(planView()->model()->setData(type, QStringLiteral("14")));
    EXPECT_EQ(cell(0, core::PlanTypeColumn), QStringLiteral("网络CD"));
}

// --- 全部核对 ---

TEST_F(PlanPage, TheAnsweredCountFollowsEachCheckEditAndImport)
{
    const auto answered = [this] { return control<QLabel>("LbAnswered")->text(); };
    const QByteArray threeRows = planOf(0, {}) + "1,192.168.1.11\r\n1,192.168.1.12\r\n1,192.168.1.13\r\n";
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(std::nullopt);
    probe.answers[address(192, 168, 1, 12)] = FakeEchoProbe::answer(std::nullopt);
    importPlan(threeRows);
    click("btnCheckAll");
    ASSERT_TRUE(processEventsUntil([&] { return checkCells().find("正在核对") == std::string::npos; }));
    EXPECT_EQ(answered(), QStringLiteral("已应答 2 / 3"));

    // Asked again, every row waits for its answer; one of them no longer answers.
    probe.answers.erase(address(192, 168, 1, 12));
    // Holding the answers back makes the moment after the press visible: the answers of the
    // earlier check no longer count, so the label has to fall to 0 before any new one arrives.
    probe.holding = true;
    click("btnCheckAll");
    EXPECT_EQ(answered(), QStringLiteral("已应答 0 / 3"));
    probe.holding = false;
    probe.release();
    ASSERT_TRUE(processEventsUntil([&] { return checkCells().find("正在核对") == std::string::npos; }));
    EXPECT_EQ(answered(), QStringLiteral("已应答 1 / 3"));

    // Offset 9 is 设备地址. Row 1 is the one that answered, and its answer belongs to its IP address,
    // so this edit must not take it away.
    planView()->model()->setData(plan().index(0, core::PlanTypeColumn + 9), QStringLiteral("21"));
    EXPECT_EQ(answered(), QStringLiteral("已应答 1 / 3"));
    // The same bytes again: answers belong to the table that was checked and are not carried over
    // to an equal plan.
    importPlan(threeRows);
    EXPECT_EQ(answered(), QStringLiteral("已应答 0 / 3"));
}

// Rows that need no echo are settled a few hundred at a time; the rest of them, and the rows to ask after them,
// still get their turn.
TEST_F(PlanPage, CheckAllSettlesManyRowsThatNeedNoEcho)
{
    QByteArray bytes = planOf(1000, "1,255.255.255.255");
    for (int row = 1; row <= 100; ++row)
        bytes += "1,10.0.1." + QByteArray::number(row) + "\r\n";
    importPlan(bytes);
    click("btnCheckAll");
    ASSERT_TRUE(processEventsUntil([&] { return checkCells().find("正在核对") == std::string::npos; }, 5000));
    EXPECT_EQ(checkCell(999), QStringLiteral("不是单个设备的地址，未核对"));
    EXPECT_EQ(checkCell(1099), QStringLiteral("无应答"));
    // One request for each of the last 100 rows; the broadcast rows must not cause any.
    EXPECT_EQ(probe.requests.size(), 100u);
}

// --- Files the page writes ---

const std::string Bom = "\xEF\xBB\xBF";
// Eighteen columns whose order is fixed twice over: the template and the report write them so, and
// the tests reach a cell by its distance from 设备类型, such as 3 for 更新后设备IP, 9 for 设备地址 and 11 for
// 组播IP.
const std::string PlanHeader = "设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,数据端口,"
                               "服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
                               "一键报警主机二地址,收音组播IP,线路组播IP";

TEST_F(PlanPage, TheTemplateHoldsTheHeaderAndTheDevicePagesTexts)
{
    showDevicePage();
    chooseType(NetworkRadio);
    setText("edtAddress", QStringLiteral("31"));
    showPlanPage();
    const QString path = exeDir.filePath(QStringLiteral("模板.csv"));
    dialogs.saveAnswers.push_back(path);
    click("btnSaveTemplate");
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Save), QStringList { QStringLiteral("批量配置清单模板.csv") });
    // The loopback peer's port is known only at run time, so the expected text is put together
    // from it.
    const std::string port = std::to_string(peer.port());
    const std::string bytes = readBytes(path);
    // Cuts the file before its first comment line, which leaves the header and one row. That row
    // ends in two commas because 设备MAC and 备注 are empty.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n#")),
        Bom + PlanHeader + ",设备MAC,备注\r\n" + "网络收音,127.0.0.1," + port
            + ",192.168.1.200,192.168.1.248,192.168.1.1,7500,7510,7520,31,255.255.255.255,224.0.1.48,255.255.255.0,"
              "192.168.1.248,0,0,0.0.0.0,0.0.0.0,,");
    EXPECT_TRUE(dialogs.notices().isEmpty());
    // The template has to be a plan that the page itself accepts, with its comment lines still in
    // it.
    importPlan(QByteArray::fromStdString(bytes));
    EXPECT_EQ(planRows(), 1) << "the types' comment lines are skipped";
    EXPECT_EQ(downloadCell(0), QStringLiteral("待下载"));
}

TEST_F(PlanPage, ATemplateThatCannotBeWrittenSaysWhere)
{
    // The folder in this path does not exist, so the file cannot be created there.
    const QString path = exeDir.filePath(QStringLiteral("没有的文件夹/模板.csv"));
    dialogs.saveAnswers.push_back(path);
    click("btnSaveTemplate");
    ASSERT_EQ(dialogs.notices().size(), 1);
    EXPECT_TRUE(dialogs.notices()[0].startsWith(
        QStringLiteral("清单模板保存失败：") + QDir::toNativeSeparators(path) + QStringLiteral(" (")))
        << dialogs.notices()[0].toStdString();
}

TEST_F(PlanPage, TheReportIsTheTableAsShown)
{
    // Both rows take the same new address, so the report also has to carry rows at fault. The
    // fields not given here come from the device page and are written out in full.
    importPlan(QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n1,192.168.1.200,192.168.1.11\r\n"
                                 "一键报警,192.168.1.200,192.168.1.11\r\n"));
    const QString path = exeDir.filePath(QStringLiteral("报告.csv"));
    dialogs.saveAnswers.push_back(path);
    click("btnExportReport");
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Save), QStringList { QStringLiteral("批量配置报告.csv") });
    // Runs from 命令端口 to the end of PlanHeader; its last comma opens the empty 设备MAC.
    const std::string rest = ",7500,7510,7520,200,255.255.255.255,224.0.1.48,255.255.255.0,192.168.1.248,0,0,0.0.0.0,"
                             "0.0.0.0,";
    // Covers 当前设备IP to 网关地址. In each expected line the fault then fills 下载, and the three commas
    // after it leave 核对, MAC and 核对时间 empty, since nothing was checked.
    const std::string where
        = ",192.168.1.200," + std::to_string(peer.port()) + ",192.168.1.11,192.168.1.248,192.168.1.1";
    EXPECT_EQ(readBytes(path),
        Bom + "序号," + PlanHeader + ",设备MAC,下载,核对,MAC,核对时间\r\n" + "1,普通终端" + where + rest
            + ",更新后设备IP与第 2 行相同,,,\r\n" + "2,一键报警" + where + rest + ",更新后设备IP与第 1 行相同,,,\r\n");
}

// --- Cells as a spreadsheet writes them ---

// The table takes an edit as typed: a number it cannot read is named by its column and text, in Chinese.
TEST_F(PlanPage, ANumberThatDoesNotConvertIsNamedByItsColumn)
{
    importPlan(QByteArrayLiteral("设备类型,设备地址\r\n1,20\r\n"));
    ASSERT_EQ(downloadCell(0), QStringLiteral("待下载"));
    // The digits are full-width. An import turns such digits into plain ones, but a cell edited in
    // the table keeps them, and they do not convert.
    planView()->model()->setData(plan().index(0, core::PlanTypeColumn + 9), QStringLiteral("２０"));
    EXPECT_EQ(downloadCell(0), QStringLiteral("不合规则：设备地址：'２０' 不是数字"));
}

// A 当前设备IP with a blank before it passed the row's tests, then failed its send with no line in the record.
TEST_F(PlanPage, ARowTypedWithBlanksAndFullWidthDigitsIsSent)
{
    const QByteArray port = QByteArray::number(peer.port());
    // The line carries a blank before the host, one after the port, a full-width space after the
    // new address, and full-width digits. The # line is skipped, which leaves one row.
    importPlan(QByteArrayLiteral("设备类型,当前设备IP,当前设备命令端口,更新后设备IP,设备地址\r\n"
                                 "# 一楼\r\n"
                                 "1, 127.0.0.1,")
        + port + QByteArrayLiteral(" ,１９２．１６８．１．１１　,１１\r\n"));
    ASSERT_EQ(planRows(), 1);
    // Untrimmed, the blank would send the host to the resolver as a name.
    ASSERT_EQ(cell(0, core::PlanTypeColumn + 1), QStringLiteral("127.0.0.1"));
    ASSERT_EQ(downloadCell(0), QStringLiteral("待下载"));

    click("btnDownloadRow");
    settle();
    const std::vector<std::uint8_t> sent = onlyDatagram();
    ASSERT_EQ(sent.size(), 41u);
    // The end of the range is exclusive, so these are bytes 1 to 4, the new address with its first
    // part first. Byte 19 below is 设备地址, written in the file as １１.
    EXPECT_EQ(
        std::vector<std::uint8_t>(sent.begin() + 1, sent.begin() + 5), (std::vector<std::uint8_t> { 192, 168, 1, 11 }));
    EXPECT_EQ(sent[19], 11);
    EXPECT_EQ(downloadCell(0), QStringLiteral("已发送"));
    const std::string record = readBytes(exeDir.filePath(QStringLiteral("配置记录.csv")));
    // The record shows the cleaned texts too: no blank is left around the host or the port, and
    // the new address is in plain digits.
    EXPECT_NE(record.find(",普通终端,127.0.0.1," + port.toStdString() + ",192.168.1.11,"), std::string::npos) << record;
}

// A part outside 0 to 255 is refused in the row as on the device page, and nothing goes out.
TEST_F(PlanPage, AnAddressPartOutsideAByteIsRefusedAndNotSent)
{
    // The alarm's mask is in its 组播IP.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP,子网掩码,组播IP\r\n"
                                 "1,192.168.1.2555,,\r\n"
                                 "寻呼主机,192.168.1.12,255.255.2555.0,224.0.1.48\r\n"
                                 "一键报警,192.168.1.13,192.168.1.20,255.255.-1.0\r\n"));
    ASSERT_EQ(planRows(), 3);
    EXPECT_EQ(downloadCells(),
        "不合规则：不合规则的非法更新后设备IP！ | 不合规则：不合规则的非法子网掩码： | "
        "不合规则：不合规则的非法子网掩码：");
    // Each row is selected by hand, since the page would not pick a row at fault, and the button
    // is then pressed on it all the same.
    for (const int row : { 0, 1, 2 }) {
        selectRow(row);
        click("btnDownloadRow");
        settle();
        EXPECT_TRUE(nothingSent()) << row;
    }
    // Not even an echo was asked for: a row at fault is refused before the network is used.
    EXPECT_TRUE(probe.requests.empty());
}

} // namespace
