#include "core/plan/PlanTable.h"
#include "tests/support/FileBytes.h"
#include "tests/ui/RigWindowTest.h"
#include "ui/PageIndex.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <string>

namespace
{

using namespace std::chrono_literals;

// A site of three new terminals, each at an address of its own on the device side of the rig, each to move to
// the address the plan gives it.
const QByteArray Site = QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP,设备地址\r\n"
                                          "普通终端,192.168.1.201,192.168.1.11,11\r\n"
                                          "普通终端,192.168.1.202,192.168.1.12,12\r\n"
                                          "普通终端,192.168.1.203,192.168.1.13,13\r\n");

// The window in the rig with the system's probe, on the plan page. The device side holds the three current
// addresses; a simulated device takes the new address of each command it gets, a moment later, in place of the
// address the command went to.
class PlanInNamespaces : public RigWindowTest
{
protected:
    void SetUp() override
    {
        RigWindowTest::SetUp();
        if (IsSkipped())
            return;
        useSystemProbe();
        window->addressChecks().setTiming({ .firstEcho = 500ms, .echoEvery = 250ms, .giveUpAfter = 15s });
        interfaces.addresses = { { 0xC0A8010A, 0xFFFFFF00, true } };
        const auto mac = Namespaces::output(
            "ip netns exec " + rig->deviceNamespace() + " cat /sys/class/net/" + rig->deviceLink() + "/address");
        ASSERT_TRUE(mac);
        deviceMac = QString::fromStdString(*mac).trimmed().toUpper().replace(u':', u'-');
        for (const char* current : { "192.168.1.201", "192.168.1.202", "192.168.1.203" })
            ASSERT_TRUE(onDeviceSide(std::string("addr add ") + current + "/24 dev " + rig->deviceLink()));
        device = devicePeer(7500);
        connectOn();
        control<QTabWidget>("PageControl1")->setCurrentIndex(gui::PlanPageIndex);

        QObject::connect(&devices, &QTimer::timeout, window.get(), [this] { takeNewAddresses(); });
        devices.start(20);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no rig and nothing was
        // connected.
        devices.stop();
        if (rig)
            click("BitBtn2");
    }

    bool onDeviceSide(const std::string& ipCommand) const
    {
        return Namespaces::run("ip -n " + rig->deviceNamespace() + " " + ipCommand);
    }

    // Each command that reaches a device: the device restarts and comes back at its new address.
    void takeNewAddresses()
    {
        // Several commands can arrive between two ticks, so take datagrams until none is waiting.
        while (const auto received = NamespaceRig::receive(device, 0)) {
            // The size is checked before bytes 1 to 4 are read as the new address: C0 A8 01 0B
            // gives 192.168.1.11.
            ASSERT_EQ(received->bytes.size(), 41u);
            const std::string newIp = std::to_string(received->bytes[1]) + "." + std::to_string(received->bytes[2])
                + "." + std::to_string(received->bytes[3]) + "." + std::to_string(received->bytes[4]);
            commands.push_back(received->destination + ">" + newIp);
            // onDeviceSide puts "ip -n" and the namespace before the first half only, so the half
            // after && has to name them itself.
            const std::string move = "addr del " + received->destination + "/24 dev " + rig->deviceLink() + " && ip -n "
                + rig->deviceNamespace() + " addr add " + newIp + "/24 dev " + rig->deviceLink();
            // The text is captured by value because the call comes after this loop has ended. With
            // the window as context, the call is dropped if the window goes first.
            QTimer::singleShot(700, window.get(), [this, move] { EXPECT_TRUE(onDeviceSide(move)); });
        }
    }

    QString cell(int row, int column) const
    {
        const QAbstractItemModel& model = *control<QTableView>("tvPlan")->model();
        return model.index(row, column).data().toString();
    }

    QTimer devices;
    std::vector<std::string> commands;
    QString deviceMac;
    int device = -1;
};

// The device side is one box holding the three current addresses: once it took the first row's address, the
// PC's neighbour table names the same MAC at the other two, and those rows wait for a new box instead of sending
// the box just configured a second address.
TEST_F(PlanInNamespaces, OneBoxAtEveryCurrentAddressTakesOneRowAndTheOthersWaitForANewBox)
{
    window->downloadSender().setIdentityTiming({ .askEvery = 200ms, .giveUpAfter = 1000ms });
    const QString planPath = exeDir.filePath(QStringLiteral("清单.csv"));
    writeBytes(planPath, Site.toStdString());
    dialogs.openAnswers.push_back(planPath);
    click("btnImportPlan");

    click("btnDownloadAll");
    ASSERT_TRUE(processEventsUntil(
        [&] { return !cell(0, core::PlanCheckColumn).startsWith(QStringLiteral("正在核对")); }, 20000));
    EXPECT_EQ(commands, std::vector<std::string> { "192.168.1.201>192.168.1.11" });
    EXPECT_TRUE(cell(0, core::PlanCheckColumn).startsWith(QStringLiteral("已应答（")));
    EXPECT_EQ(cell(0, core::PlanMacColumn), deviceMac);
    for (int row = 1; row < 3; ++row)
        EXPECT_EQ(cell(row, core::PlanDownloadColumn),
            QStringLiteral("当前设备IP 192.168.1.20%1 1 秒内没有新设备应答，未下载").arg(row + 1))
            << row;
    const std::string record = readBytes(exeDir.filePath(QStringLiteral("配置记录.csv")));
    EXPECT_NE(record.find(",已发送," + deviceMac.toStdString() + "\r\n"), std::string::npos)
        << "the box's MAC on its 已发送 line: " << record;
}

} // namespace
