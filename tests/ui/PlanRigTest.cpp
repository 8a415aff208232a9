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
        const auto mac = NamespaceRig::output(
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
        devices.stop();
        if (rig)
            click("BitBtn2");
    }

    bool onDeviceSide(const std::string& ipCommand) const
    {
        return NamespaceRig::run("ip -n " + rig->deviceNamespace() + " " + ipCommand);
    }

    // Each command that reaches a device: the device restarts and comes back at its new address.
    void takeNewAddresses()
    {
        while (const auto received = NamespaceRig::receive(device, 0)) {
            ASSERT_EQ(received->bytes.size(), 41u);
            const std::string newIp = std::to_string(received->bytes[1]) + "." + std::to_string(received->bytes[2])
                + "." + std::to_string(received->bytes[3]) + "." + std::to_string(received->bytes[4]);
            commands.push_back(received->destination + ">" + newIp);
            const std::string move = "addr del " + received->destination + "/24 dev " + rig->deviceLink() + " && ip -n "
                + rig->deviceNamespace() + " addr add " + newIp + "/24 dev " + rig->deviceLink();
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

TEST_F(PlanInNamespaces, ThreeDevicesTakeTheirAddressesAndTheReportSaysSo)
{
    const QString planPath = exeDir.filePath(QStringLiteral("清单.csv"));
    writeBytes(planPath, Site.toStdString());
    dialogs.openAnswers.push_back(planPath);
    click("btnImportPlan");
    ASSERT_EQ(control<QTableView>("tvPlan")->model()->rowCount(), 3);

    click("btnDownloadAll");
    ASSERT_TRUE(processEventsUntil(
        [&] {
            for (int row = 0; row < 3; ++row)
                if (cell(row, core::PlanCheckColumn).startsWith(QStringLiteral("正在核对")))
                    return false;
            return true;
        },
        20000));
    EXPECT_EQ(commands,
        (std::vector<std::string> {
            "192.168.1.201>192.168.1.11", "192.168.1.202>192.168.1.12", "192.168.1.203>192.168.1.13" }));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(cell(row, core::PlanDownloadColumn), QStringLiteral("已发送")) << row;
        EXPECT_TRUE(cell(row, core::PlanCheckColumn).startsWith(QStringLiteral("已应答（")))
            << cell(row, core::PlanCheckColumn).toStdString();
        EXPECT_EQ(cell(row, core::PlanMacColumn), deviceMac) << row;
    }
    EXPECT_EQ(control<QLabel>("LbAnswered")->text(), QStringLiteral("已应答 3 / 3"));
    EXPECT_TRUE(dialogs.notices().isEmpty());

    const QString reportPath = exeDir.filePath(QStringLiteral("报告.csv"));
    dialogs.saveAnswers.push_back(reportPath);
    click("btnExportReport");
    // The time of each answer is the run's own.
    const QString device
        = QStringLiteral("%1,普通终端,192.168.1.20%1,7500,192.168.1.1%1,192.168.1.248,192.168.1.1,7500,"
                         "7510,7520,1%1,255.255.255.255,224.0.1.48,255.255.255.0,192.168.1.248,0,0,"
                         "0.0.0.0,0.0.0.0,已发送,已应答（");
    QString pattern = QRegularExpression::escape(
        QStringLiteral("序号,设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,数据端口,"
                       "服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
                       "一键报警主机二地址,收音组播IP,线路组播IP,下载,核对,MAC,核对时间\r\n"));
    for (int row = 1; row <= 3; ++row)
        pattern += QRegularExpression::escape(device.arg(row)) + QStringLiteral("\\d+ 秒）,")
            + QRegularExpression::escape(deviceMac) + QStringLiteral(",\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\r\n");
    const std::string bytes = readBytes(reportPath);
    ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << "UTF-8 with its byte-order mark";
    const QString report = QString::fromStdString(bytes.substr(3));
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(report).hasMatch())
        << report.toStdString();
}

} // namespace
