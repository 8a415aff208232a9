/*
 * Drives the find page through its widgets with the network faked: the fixture sets the PC's
 * interfaces, shows the page and feeds it answers as a sweep would report them. Tests then click,
 * sort, select or export, and compare the table, the labels, the plan or the written file with
 * fixed texts. The default range comes from the current device or the interfaces when the page is
 * shown, so tests set these first and show the page afterwards. Answers for the dialogs are
 * likewise queued before the click that asks for them. The sweep that is really started covers
 * loopback addresses.
 */
#include "core/plan/PlanTable.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowNames.h"
#include "tests/ui/FindPageFixture.h"
#include "ui/Translators.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace
{

using rows::PrintTo;
using rows::rowName;

// Packs the octets with the first one highest: 192, 168, 1, 10 gives 0xC0A8010A. Nothing masks
// them, so each must be 0 to 255.
constexpr net::Ipv4Address address(int a, int b, int c, int d)
{
    // The first octet is cast before its shift, since 192 << 24 does not fit a signed 32-bit int.
    return (net::Ipv4Address(a) << 24) | (b << 16) | (c << 8) | d;
}

// The first byte 0x02 has the locally administered bit set, so the maker column shows that text
// instead of a company.
constexpr net::MacAddress BoxMac { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x21 };
// A maker whose name holds a comma, which the export has to put in quotes.
constexpr net::MacAddress CiscoMac { 0xF4, 0xBD, 0x9E, 0x01, 0x02, 0x03 };

class FindDevices : public FindPage
{
protected:
    FindDevices()
    {
        interfaces.addresses
            = { { net::LoopbackAddress, 0xFF000000, true }, { address(192, 168, 1, 10), 0xFFFFFF00, true } };
        connectOn();
        showFindPage();
    }

    // A few boxes as a sweep reports them, out of order: the PC itself, an ARP-only box, boxes of a maker and of
    // a locally administered MAC.
    void findSomeBoxes()
    {
        // The arguments are address, round trip in ms, MAC and whether it is the PC itself. No
        // round trip means the box answered ARP only.
        found(address(192, 168, 1, 200), 5, CiscoMac);
        found(address(192, 168, 1, 21), std::nullopt, BoxMac);
        found(address(192, 168, 1, 3), 1, net::MacAddress { 0x02, 0, 0, 0, 0, 0x03 });
        // The PC gets a row, but is not counted as a device and never becomes a plan row.
        found(address(192, 168, 1, 10), std::nullopt, std::nullopt, true);
        found(address(192, 168, 1, 100), 12, net::MacAddress { 0x02, 0, 0, 0, 0, 0x64 });
    }

    // Clicks the middle of the section, away from the edges where a press would resize the column.
    // The viewport position takes horizontal scrolling into account.
    void clickHeader(int column)
    {
        QHeaderView* header = foundView()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }

    // Searches the rows as shown, so the result holds only until the next sort or answer. A
    // missing address fails the test but returns row 0, so the caller carries on with a wrong row.
    int rowOf(const QString& ip)
    {
        for (int row = 0; row < foundRows(); ++row)
            if (cell(row, gui::FoundModel::IpColumn) == ip)
                return row;
        ADD_FAILURE() << "no row of " << ip.toStdString();
        return 0;
    }

    // Each select adds a whole row to those already selected, hence the clearing first. The order
    // of the list leaves no trace in the selection.
    void selectRows(const QStringList& ips)
    {
        foundView()->clearSelection();
        for (const QString& ip : ips)
            foundView()->selectionModel()->select(
                foundView()->model()->index(rowOf(ip), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(FindDevices, IsThePageAfterThePlanAndLockedWithTheOthers)
{
    auto* pages = control<QTabWidget>("PageControl1");
    EXPECT_EQ(pages->widget(gui::FindDevicesPageIndex)->objectName(), QStringLiteral("TabSheet6"));
    EXPECT_EQ(pages->tabText(gui::FindDevicesPageIndex), QStringLiteral("  查找设备  "));
    EXPECT_EQ(findCaption(), QStringLiteral("开始查找"));
    EXPECT_EQ(control<QPushButton>("btnExportList")->text(), QStringLiteral("导出列表"));
    EXPECT_EQ(control<QPushButton>("btnAddToPlan")->text(), QStringLiteral("加入清单"));
    EXPECT_EQ(control<QLabel>("LbFound")->text(), QStringLiteral("找到 0 台设备"));
    const QStringList captions = { QStringLiteral("IP地址"), QStringLiteral("MAC"), QStringLiteral("厂商"),
        QStringLiteral("应答时间"), QStringLiteral("状态") };
    for (int column = 0; column < captions.size(); ++column)
        EXPECT_EQ(foundView()->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
    // BitBtn2 locks the start button and BitBtn1 frees it again.
    click("BitBtn2");
    EXPECT_FALSE(control<QPushButton>("btnFind")->isEnabled());
    click("BitBtn1");
    EXPECT_TRUE(control<QPushButton>("btnFind")->isEnabled());
}

// The current device may be an address or a host name; first and last are the range expected for
// it.
struct DefaultRangeCase {
    const char* name;
    const char* currentIp;
    std::vector<net::LocalIpv4Address> interfaces;
    const char* first;
    const char* last;
};

class DefaultRange : public FindDevices, public testing::WithParamInterface<DefaultRangeCase>
{
};

TEST_P(DefaultRange, IsThe24OfTheCurrentDeviceOrOfThePcsFirstInterfaceUp)
{
    // The fixture has already shown the page with its own interfaces. Leaving for the device page
    // and coming back makes it work out the range anew.
    interfaces.addresses = GetParam().interfaces;
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex);
    setText("edtCurrIP", QString::fromUtf8(GetParam().currentIp));
    showFindPage();
    EXPECT_EQ(control<QLineEdit>("edtStartIP")->text(), QString::fromUtf8(GetParam().first));
    EXPECT_EQ(control<QLineEdit>("edtEndIP")->text(), QString::fromUtf8(GetParam().last));
}

const std::vector<net::LocalIpv4Address> SiteLaptop = { { net::LoopbackAddress, 0xFF000000, true },
    { address(10, 0, 0, 5), 0xFFFFFF00, false }, { address(172, 20, 3, 9), 0xFFFF0000, true } };

// In the last case there is neither an address nor an interface to go by, so the edits keep the
// range they already held.
INSTANTIATE_TEST_SUITE_P(CurrentDeviceIp, DefaultRange,
    testing::Values(DefaultRangeCase { "FactoryAddress", "192.168.1.200", SiteLaptop, "192.168.1.1", "192.168.1.254" },
        DefaultRangeCase { "OtherSubnet", "10.20.30.40", SiteLaptop, "10.20.30.1", "10.20.30.254" },
        DefaultRangeCase { "NameTakesTheFirstInterfaceUp", "printer.local", SiteLaptop, "172.20.3.1", "172.20.3.254" },
        DefaultRangeCase { "NameWithNoInterfaceUpLeavesTheRange", "printer.local",
            { { net::LoopbackAddress, 0xFF000000, true } }, "192.168.1.1", "192.168.1.254" }),
    rowName);

TEST_F(FindDevices, ARangeTypedStaysWhenThePageComesBack)
{
    setRange(QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.40"));
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex);
    setText("edtCurrIP", QStringLiteral("10.1.1.1"));
    showFindPage();
    EXPECT_EQ(control<QLineEdit>("edtStartIP")->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(control<QLineEdit>("edtEndIP")->text(), QStringLiteral("192.168.1.40"));
}

// Loopback ranges only: a sweep that started all the same would stay on this PC.
struct RangeFault {
    const char* name;
    const char* first;
    const char* last;
    const char* notice;
};

class RangeRefused : public FindDevices, public testing::WithParamInterface<RangeFault>
{
};

TEST_P(RangeRefused, SaysWhyAndSendsNothing)
{
    setRange(QString::fromUtf8(GetParam().first), QString::fromUtf8(GetParam().last));
    click("btnFind");
    // Comparing the whole list also proves that one fault brings one notice.
    EXPECT_EQ(dialogs.notices(), QStringList { QString::fromUtf8(GetParam().notice) });
    EXPECT_FALSE(page().running());
    EXPECT_EQ(findCaption(), QStringLiteral("开始查找"));
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangeRefused,
    testing::Values(RangeFault { "StartNoAddress", "127.0.0.300", "127.0.0.9", "起始IP不是有效的地址" },
        RangeFault { "EndNoAddress", "127.0.0.1", "localhost", "结束IP不是有效的地址" },
        RangeFault { "EndEmpty", "127.0.0.1", "", "结束IP不是有效的地址" },
        RangeFault { "StartAfterEnd", "127.0.0.9", "127.0.0.1", "起始IP在结束IP之后" },
        RangeFault { "OneMoreThanA20", "127.0.0.0", "127.0.16.0", "查找范围超过 4096 个地址" }),
    rowName);

TEST_F(FindDevices, RangeOutsideEverySubnetShowsTheRedHint)
{
    // A widget counts as visible only while its parents are, so this check needs the find page in
    // front.
    auto* hint = control<QLabel>("LbRangeHint");
    setRange(QStringLiteral("192.168.1.1"), QStringLiteral("192.168.1.254"));
    EXPECT_FALSE(hint->isVisible());
    setRange(QStringLiteral("172.16.5.1"), QStringLiteral("172.16.5.10"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), QStringLiteral("本机没有与查找范围同网段的地址，查找经网关进行，找到的设备没有 MAC"));
}

TEST_F(FindDevices, ListsEachBoxAsItAnswersInNumericOrderOfAddress)
{
    findSomeBoxes();
    // Sorted as text, .10 would come before .3 and .100 before .21. These lines carry the unit
    // without its number, so one round trip is read from its cell below.
    EXPECT_EQ(foundLines(),
        "192.168.1.3 | 02-00-00-00-00-03 | 本地管理地址 | ms | \n"
        "192.168.1.10 |  |  |  | 本机\n"
        "192.168.1.21 | 02-1A-2B-3C-4D-21 | 本地管理地址 | 仅ARP | \n"
        "192.168.1.100 | 02-00-00-00-00-64 | 本地管理地址 | ms | \n"
        "192.168.1.200 | F4-BD-9E-01-02-03 | Cisco Systems, Inc | ms | 出厂地址");
    EXPECT_EQ(cell(0, gui::FoundModel::RoundTripColumn), QStringLiteral("1 ms"));
    // Five rows but four devices, as the PC itself is left out.
    EXPECT_EQ(control<QLabel>("LbFound")->text(), QStringLiteral("找到 4 台设备"));
}

TEST_F(FindDevices, AClickOnAHeaderSortsByItsColumn)
{
    findSomeBoxes();
    clickHeader(gui::FoundModel::RoundTripColumn);
    // The PC, having no time, comes first, then 1, 5 and 12 ms, and the box that answered ARP only
    // comes last.
    EXPECT_EQ(foundAddresses(), "192.168.1.10 192.168.1.3 192.168.1.200 192.168.1.100 192.168.1.21");
    clickHeader(gui::FoundModel::IpColumn);
    // The first click on a new column sorts upwards, the second turns the order round.
    clickHeader(gui::FoundModel::IpColumn);
    EXPECT_EQ(foundAddresses(), "192.168.1.200 192.168.1.100 192.168.1.21 192.168.1.10 192.168.1.3");
    // A box that answers meanwhile takes its place in the order shown.
    found(address(192, 168, 1, 50), 2);
    EXPECT_EQ(foundAddresses(), "192.168.1.200 192.168.1.100 192.168.1.50 192.168.1.21 192.168.1.10 192.168.1.3");
    clickHeader(gui::FoundModel::MakerColumn);
    // The PC has no maker, and its empty text sorts first.
    EXPECT_EQ(cell(0, gui::FoundModel::MakerColumn), QString());
    EXPECT_EQ(cell(foundRows() - 1, gui::FoundModel::MakerColumn), QStringLiteral("本地管理地址"));
}

struct OpenGesture {
    const char* name;
    bool doubleClick;
};

class BoxOpened : public FindDevices, public testing::WithParamInterface<OpenGesture>
{
};

TEST_P(BoxOpened, PutsItsAddressIntoTheDevicePageAndShowsIt)
{
    findSomeBoxes();
    // Column 2 is not the address column: the gesture works anywhere in the row.
    const QModelIndex index = foundView()->model()->index(rowOf(QStringLiteral("192.168.1.21")), 2);
    if (GetParam().doubleClick) {
        const QPoint at = foundView()->visualRect(index).center();
        // The view reports a double click only on the index last pressed, so a plain click has to
        // come first.
        QTest::mouseClick(foundView()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(foundView()->viewport(), Qt::LeftButton, {}, at);
    } else {
        foundView()->setFocus();
        // Enter opens the current row, so it is made current beforehand.
        foundView()->setCurrentIndex(index);
        QTest::keyClick(foundView(), Qt::Key_Return);
    }
    EXPECT_EQ(currentPage(), gui::DevicePageIndex);
    EXPECT_EQ(control<QLineEdit>("edtCurrIP")->text(), QStringLiteral("192.168.1.21"));
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, BoxOpened, testing::Values(OpenGesture { "DoubleClick", true }, OpenGesture { "Enter", false }), rowName);

TEST_F(FindDevices, AddedBoxesBecomePlanRowsWithTheDevicePagesOtherTexts)
{
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex);
    setText("edtAddress", QStringLiteral("77"));
    showFindPage();
    findSomeBoxes();
    // Picked out of order on purpose: the plan rows follow the table, .21 before .200.
    selectRows({ QStringLiteral("192.168.1.200"), QStringLiteral("192.168.1.10"), QStringLiteral("192.168.1.21") });
    click("btnAddToPlan");

    EXPECT_EQ(currentPage(), gui::PlanPageIndex);
    const QAbstractItemModel& plan = *control<QTableView>("tvPlan")->model();
    const QStringList columns = core::PlanColumns();
    // Finds the column by its heading. An unknown heading gives column -1 and thus an empty text,
    // which fails the comparison.
    const auto planCell = [&](int row, const char* column) {
        return plan.index(row, static_cast<int>(columns.indexOf(QString::fromUtf8(column)))).data().toString();
    };
    ASSERT_EQ(plan.rowCount(), 2) << "the PC's own address is no box";
    EXPECT_EQ(planCell(0, "当前设备IP"), QStringLiteral("192.168.1.21"));
    EXPECT_EQ(planCell(0, "更新后设备IP"), QStringLiteral("192.168.1.21"));
    EXPECT_EQ(planCell(1, "当前设备IP"), QStringLiteral("192.168.1.200"));
    EXPECT_EQ(planCell(1, "更新后设备IP"), QStringLiteral("192.168.1.200"));
    EXPECT_EQ(planCell(1, "设备地址"), QStringLiteral("77"));
    EXPECT_EQ(planCell(1, "下载"), QStringLiteral("待下载"));

    // The rows name the boxes by their MAC: the box is the plan's wherever the row moves it.
    control<QTableView>("tvPlan")->model()->setData(
        plan.index(0, static_cast<int>(columns.indexOf(QStringLiteral("更新后设备IP")))),
        QStringLiteral("192.168.1.31"));
    showFindPage();
    // Plan rows are numbered from 1 here, so model row 0 reads as row 1.
    EXPECT_EQ(
        cell(rowOf(QStringLiteral("192.168.1.21")), gui::FoundModel::StatusColumn), QStringLiteral("清单第 1 行"));
    // Two remarks on one box are joined by a full-width semicolon.
    EXPECT_EQ(cell(rowOf(QStringLiteral("192.168.1.200")), gui::FoundModel::StatusColumn),
        QStringLiteral("出厂地址；清单第 2 行"));
}

TEST_F(FindDevices, ExportWritesTheListAsShownInUtf8WithAByteOrderMark)
{
    findSomeBoxes();
    // Sorting first shows that the file follows the order on screen and not that of the addresses.
    clickHeader(gui::FoundModel::RoundTripColumn);
    const QString path = exeDir.filePath(QStringLiteral("设备.csv"));
    dialogs.saveAnswers.push_back(path);
    click("btnExportList");
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Save), QStringList { QStringLiteral("查找设备列表.csv") });
    const QByteArray bytes = QByteArray::fromStdString(readBytes(path));
    // Must hold before going on, as the next line cuts off these three bytes.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QString text = QString::fromUtf8(bytes.mid(3));
    // The time found differs from run to run. The pattern reaches to the line end, so it touches
    // the last field alone.
    text.replace(QRegularExpression(QStringLiteral(",\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\r\n")),
        QStringLiteral(",<time>\r\n"));
    // The round trip is a bare number without its unit, and the first column counts the rows as
    // shown.
    EXPECT_EQ(text.toStdString(),
        "序号,IP地址,MAC,厂商,应答时间,状态,查找时间\r\n"
        "1,192.168.1.10,,,,本机,<time>\r\n"
        "2,192.168.1.3,02-00-00-00-00-03,本地管理地址,1,,<time>\r\n"
        "3,192.168.1.200,F4-BD-9E-01-02-03,\"Cisco Systems, Inc\",5,出厂地址,<time>\r\n"
        "4,192.168.1.100,02-00-00-00-00-64,本地管理地址,12,,<time>\r\n"
        "5,192.168.1.21,02-1A-2B-3C-4D-21,本地管理地址,仅ARP,,<time>\r\n");
    EXPECT_TRUE(dialogs.notices().isEmpty());
}

TEST_F(FindDevices, ExportThatCannotBeWrittenSaysWhy)
{
    findSomeBoxes();
    // The folder does not exist, so the file cannot be opened for writing.
    dialogs.saveAnswers.push_back(exeDir.filePath(QStringLiteral("无此文件夹/设备.csv")));
    click("btnExportList");
    ASSERT_EQ(dialogs.notices().size(), 1);
    EXPECT_TRUE(dialogs.notices()[0].startsWith(QStringLiteral("导出列表失败：")))
        << dialogs.notices()[0].toStdString();
}

// The table speaks the window's language; the export is written in Chinese, as the tool's other files.
TEST_F(FindDevices, InEnglishShowsEnglishAndExportsTheListInChinese)
{
    // Has to live until the test ends, since a QTranslator removes itself from the application
    // when destroyed.
    const std::vector<std::unique_ptr<QTranslator>> translators = gui::InstallTranslators(gui::Language::English);
    findSomeBoxes();
    found(address(192, 168, 1, 21), std::nullopt, net::MacAddress { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x22 });
    QStringList captions;
    for (int column = 0; column < gui::FoundModel::ColumnCount; ++column)
        captions << foundView()->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(captions.join(QStringLiteral(" | ")).toStdString(), "IP address | MAC | Maker | Reply time | Status");
    // The second answer from .21 carries another MAC. It updates the row instead of adding one, so
    // the count below stays at 4.
    EXPECT_EQ(foundLines(),
        "192.168.1.3 | 02-00-00-00-00-03 | Locally administered | ms | \n"
        "192.168.1.10 |  |  |  | This PC\n"
        "192.168.1.21 | 02-1A-2B-3C-4D-22 | Locally administered | ARP only | MAC changed\n"
        "192.168.1.100 | 02-00-00-00-00-64 | Locally administered | ms | \n"
        "192.168.1.200 | F4-BD-9E-01-02-03 | Cisco Systems, Inc | ms | Factory address");
    EXPECT_EQ(control<QLabel>("LbFound")->text(), QStringLiteral("Devices found: 4"));

    const QString path = exeDir.filePath(QStringLiteral("设备.csv"));
    dialogs.saveAnswers.push_back(path);
    click("btnExportList");
    const QString text = QString::fromUtf8(QByteArray::fromStdString(readBytes(path)));
    EXPECT_TRUE(text.contains(QStringLiteral("序号,IP地址,MAC,厂商,应答时间,状态,查找时间\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",192.168.1.10,,,,本机,"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(",02-1A-2B-3C-4D-22,本地管理地址,仅ARP,MAC 有变化,")))
        << text.toStdString();

    dialogs.saveAnswers.push_back(exeDir.filePath(QStringLiteral("无此文件夹/设备.csv")));
    click("btnExportList");
    ASSERT_EQ(dialogs.notices().size(), 1);
    EXPECT_TRUE(dialogs.notices()[0].startsWith(QStringLiteral("Could not export the list: ")))
        << dialogs.notices()[0].toStdString();
}

TEST_F(FindDevices, NoSweepStartsWhileThePlanChecksItsRows)
{
    const QString planPath = exeDir.filePath(QStringLiteral("清单.csv"));
    QFile planFile(planPath);
    ASSERT_TRUE(planFile.open(QIODevice::WriteOnly));
    planFile.write(QByteArrayLiteral("设备类型,更新后设备IP\r\n普通终端,10.9.9.11\r\n"));
    // Closing writes the buffered bytes out before the import reads the file.
    planFile.close();
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::PlanPageIndex);
    dialogs.openAnswers.push_back(planPath);
    click("btnImportPlan");
    // Set before the check starts, so that the check is still under way when the find page is
    // shown.
    probe.holding = true;
    click("btnCheckAll");
    showFindPage();
    EXPECT_FALSE(control<QPushButton>("btnFind")->isEnabled());
    // Lets the held check finish; settle then gives the page the chance to hear of it.
    probe.release();
    settle();
    EXPECT_TRUE(control<QPushButton>("btnFind")->isEnabled());
}

// The plan page is made once needed: the first sweep, before it has ever been shown, still keeps its runs off.
TEST_F(FindDevices, APlanPageNotYetShownKeepsItsRunsOffWhileASweepGoes)
{
    showFindPage();
    // Two loopback addresses keep this real sweep short and on the PC.
    setRange(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"));
    click("btnFind");
    // Were the sweep already over, the locked buttons below would prove nothing.
    ASSERT_TRUE(page().running());
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::PlanPageIndex);
    EXPECT_FALSE(control<QPushButton>("btnDownloadAll")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("btnCheckAll")->isEnabled());
    ASSERT_TRUE(processEventsUntil([this] { return !page().running(); }));
    EXPECT_TRUE(control<QPushButton>("btnDownloadAll")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("btnCheckAll")->isEnabled());
}

} // namespace
