#include "core/plan/PlanTable.h"
#include "tests/support/FileBytes.h"
#include "tests/ui/BridgeWindowTest.h"
#include "ui/PageIndex.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableView>

#include <chrono>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// The site plan page on the tool side of the bridge rig, with the system's probe.
class PlanIdentityInBridge : public BridgeWindowTest
{
protected:
    void SetUp() override
    {
        BridgeWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useSystemProbe();
        window->addressChecks().setTiming({ .firstEcho = 200ms, .echoEvery = 200ms, .giveUpAfter = 15s });
        connectOn();
        control<QTabWidget>("PageControl1")->setCurrentIndex(gui::PlanPageIndex);
    }

    void importPlan(const std::string& lines)
    {
        const QString path = exeDir.filePath(QStringLiteral("清单.csv"));
        writeBytes(path, "设备类型,当前设备IP,更新后设备IP,设备地址\r\n" + lines);
        dialogs.openAnswers.push_back(path);
        click("btnImportPlan");
    }

    QString cell(int row, int column) const
    {
        return control<QTableView>("tvPlan")->model()->index(row, column).data().toString();
    }
    QColor colour(int row, int column) const
    {
        return control<QTableView>("tvPlan")->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }
    bool checked(int row, int timeoutMs)
    {
        return processEventsUntil(
            [&] { return !cell(row, core::PlanCheckColumn).startsWith(QStringLiteral("正在核对")); }, timeoutMs);
    }
};

// The row keeps the box it was sent to: when another box later holds its new address, 全部核对 says so in red and
// does not count the row as answered.
TEST_F(PlanIdentityInBridge, AnotherBoxAtARowsNewAddressShowsInRedAfterCheckAll)
{
    ASSERT_TRUE(rig->addAddress(Terminal::First, "192.168.1.200"));
    importPlan("普通终端,192.168.1.200,192.168.1.201,11\r\n");
    click("btnDownloadRow");
    ASSERT_TRUE(processEventsUntil([&] { return commands.size() == 1; }, 5000));
    ASSERT_TRUE(checked(0, 15000));
    EXPECT_TRUE(cell(0, core::PlanCheckColumn).startsWith(QStringLiteral("已应答（")))
        << cell(0, core::PlanCheckColumn).toStdString();
    EXPECT_EQ(cell(0, core::PlanMacColumn), QString::fromLatin1(BridgeRig::FirstMac));
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 1 / 1"));

    // The first box leaves the address and another box comes up there, speaking to the PC as a box that starts
    // usually does: the PC's table names the second box's MAC at once.
    ASSERT_TRUE(rig->moveAddress("192.168.1.201", Terminal::First, Terminal::Second));
    ASSERT_TRUE(rig->speakToTool(Terminal::Second, "192.168.1.201"));
    ASSERT_TRUE(processEventsUntil([&] { return rig->toolNeighbourMac("192.168.1.201") == BridgeRig::SecondMac; }))
        << "the PC never learned who holds 192.168.1.201";

    click("btnCheckAll");
    ASSERT_TRUE(checked(0, 5000));
    EXPECT_EQ(cell(0, core::PlanCheckColumn),
        QStringLiteral("另一台设备应答（MAC 02-00-00-00-02-02，应为 02-00-00-00-02-01）"));
    EXPECT_EQ(colour(0, core::PlanCheckColumn), QColor(Qt::red));
    EXPECT_EQ(cell(0, core::PlanMacColumn), QString::fromLatin1(BridgeRig::SecondMac));
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 0 / 1，另一台设备 1"));

    click("btnCheckAll");
    ASSERT_TRUE(checked(0, 5000));
    EXPECT_EQ(cell(0, core::PlanCheckColumn),
        QStringLiteral("另一台设备应答（MAC 02-00-00-00-02-02，应为 02-00-00-00-02-01）"))
        << "the row still knows the box it was sent to";

    // The report names that box in its 设备MAC, and imported again the row is bound to it: the conflict survives the
    // tool's restart.
    const QString report = exeDir.filePath(QStringLiteral("报告.csv"));
    dialogs.saveAnswers.push_back(report);
    click("btnExportReport");
    const std::string reported = readBytes(report);
    EXPECT_NE(reported.find(std::string(",") + BridgeRig::FirstMac + ",已发送,"), std::string::npos) << reported;
    dialogs.openAnswers.push_back(report);
    click("btnImportPlan");
    ASSERT_TRUE(processEventsUntil(
        [&] { return cell(0, core::PlanDeviceMacColumn) == QString::fromLatin1(BridgeRig::FirstMac); }, 5000));
    click("btnCheckAll");
    ASSERT_TRUE(checked(0, 5000));
    EXPECT_EQ(cell(0, core::PlanCheckColumn),
        QStringLiteral("另一台设备应答（MAC 02-00-00-00-02-02，应为 02-00-00-00-02-01）"));
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 0 / 1，另一台设备 1"));
}

// 全部下载 goes on past a row whose current address nothing answers, and sends the rows whose boxes are there.
TEST_F(PlanIdentityInBridge, DownloadAllSkipsARowWithNoBoxAtItsCurrentAddress)
{
    ASSERT_TRUE(rig->addAddress(Terminal::First, "192.168.1.200"));
    importPlan("普通终端,192.168.1.203,192.168.1.204,14\r\n"
               "普通终端,192.168.1.200,192.168.1.201,11\r\n");
    click("btnDownloadAll");
    EXPECT_EQ(cell(0, core::PlanDownloadColumn), QStringLiteral("当前设备IP 无应答，未下载"));
    EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return commands.size() == 1; }, 2000));
    EXPECT_EQ(commands.front(), "term1 192.168.1.200>192.168.1.201");
    ASSERT_TRUE(checked(1, 15000));
    EXPECT_EQ(cell(1, core::PlanMacColumn), QString::fromLatin1(BridgeRig::FirstMac));
    window->downloadSender().drainRecord();
    const std::string record = readBytes(exeDir.filePath(QStringLiteral("配置记录.csv")));
    EXPECT_NE(record.find(std::string(",已发送,") + BridgeRig::FirstMac + "\r\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("192.168.1.203,7500"), std::string::npos) << "the skipped row is not recorded: " << record;
}

} // namespace
