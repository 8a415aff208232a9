#include "tests/support/RowNames.h"
#include "tests/support/SweepRig.h"
#include "tests/ui/FindPageFixture.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <QLabel>
#include <QProgressBar>

#include <chrono>
#include <cstdlib>
#include <string>

namespace
{

using namespace std::chrono_literals;
using rows::PrintTo;
using rows::rowName;

// The tool side is 192.168.1.10/24 with its default route through the gateway box, which also holds 172.16.5.5,
// outside every subnet of the tool side. The system draws the MACs of the first two boxes: locally administered.
enum Box : std::size_t { Gateway, DropsEcho, Changes, LocallyAdministered, Factory };

const std::vector<SweepRig::Box> Boxes = {
    { { "192.168.1.1/24", "172.16.5.5/32" }, "", false },
    { { "192.168.1.21/24" }, "", true },
    { { "192.168.1.22/24" }, "20:85:93:b1:23:45", false },
    { { "192.168.1.23/24" }, "02:00:00:00:00:23", false },
    { { "192.168.1.200/24" }, "f4:bd:9e:01:02:03", false },
};

// The window in a rig of boxes, unlocked on the find-devices page. Its sweeps run in the tool namespace, where
// the window's thread is while the rig lives.
class FindInNamespaces : public FindPage
{
protected:
    // The window, and with it its sweep, goes before the rig's namespaces.
    ~FindInNamespaces() override { window.reset(); }

    void SetUp() override
    {
        std::string whyNot;
        rig = SweepRig::create("192.168.1.10/24", "192.168.1.1", Boxes, whyNot);
        if (!rig)
            GTEST_SKIP() << whyNot;
        interfaces.addresses = { { 0xC0A8010A, 0xFFFFFF00, true } };
        reopenWindow(probe);
        connectOn();
        showFindPage();
    }

    void TearDown() override
    {
        if (rig)
            click("BitBtn2");
    }

    // Presses 开始查找 and waits until the sweep has ended by itself; the limit only guards a failure.
    void sweep()
    {
        click("btnFind");
        ASSERT_TRUE(page().running());
        ASSERT_TRUE(processEventsUntil([this] { return !page().running(); }, 30000));
    }

    QString mac(Box box) { return QString::fromStdString(rig->boxMac(box)); }

    std::unique_ptr<SweepRig> rig;
};

TEST_F(FindInNamespaces, FindsTheBoxesOfTheSubnetWithTheirMakersInAddressOrder)
{
    EXPECT_EQ(control<QLineEdit>("edtStartIP")->text(), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(control<QLineEdit>("edtEndIP")->text(), QStringLiteral("192.168.1.254"));
    click("btnFind");
    EXPECT_EQ(findCaption(), QStringLiteral("停止"));
    EXPECT_FALSE(control<QPushButton>("btnDownloadAll")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("btnCheckAll")->isEnabled());
    ASSERT_TRUE(processEventsUntil([this] { return !page().running(); }, 30000));

    EXPECT_EQ(foundLines(),
        "192.168.1.1 | " + mac(Gateway).toStdString()
            + " | 本地管理地址 | ms | \n"
              "192.168.1.10 |  |  |  | 本机\n"
              "192.168.1.21 | "
            + mac(DropsEcho).toStdString()
            + " | 本地管理地址 | 仅ARP | \n"
              "192.168.1.22 | 20-85-93-B1-23-45 | IOG Products LLC | ms | \n"
              "192.168.1.23 | 02-00-00-00-00-23 | 本地管理地址 | ms | \n"
              "192.168.1.200 | F4-BD-9E-01-02-03 | Cisco Systems, Inc | ms | 出厂地址");
    EXPECT_EQ(control<QLabel>("LbFound")->text(), QStringLiteral("找到 5 台设备"));
    // The subnet's network and broadcast addresses are left out.
    EXPECT_EQ(control<QProgressBar>("pbFind")->maximum(), 254);
    EXPECT_EQ(control<QProgressBar>("pbFind")->value(), 254);
    EXPECT_EQ(findCaption(), QStringLiteral("开始查找"));
    EXPECT_TRUE(control<QPushButton>("btnDownloadAll")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("btnCheckAll")->isEnabled());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FindInNamespaces, AnotherBoxOnAnAddressShowsAsMacChanged)
{
    setRange(QStringLiteral("192.168.1.20"), QStringLiteral("192.168.1.25"));
    sweep();
    ASSERT_EQ(cell(1, gui::FoundModel::MacColumn), QStringLiteral("20-85-93-B1-23-45"));
    // Another box takes 192.168.1.22, once the PC has forgotten the first.
    ASSERT_EQ(
        std::system(("ip -n " + rig->boxNamespace(Changes) + " link set b0 address 70:b3:d5:f2:f0:00").c_str()), 0);
    ASSERT_EQ(std::system(("ip -n " + rig->toolNamespace() + " neigh flush dev t0").c_str()), 0);
    sweep();
    EXPECT_EQ(foundLines(),
        "192.168.1.21 | " + mac(DropsEcho).toStdString()
            + " | 本地管理地址 | 仅ARP | \n"
              "192.168.1.22 | 70-B3-D5-F2-F0-00 | TELEPLATFORMS | ms | MAC 有变化\n"
              "192.168.1.23 | 02-00-00-00-00-23 | 本地管理地址 | ms | ");
}

TEST_F(FindInNamespaces, RangeOutsideEverySubnetIsSweptThroughTheGatewayWithoutMacs)
{
    setRange(QStringLiteral("172.16.5.1"), QStringLiteral("172.16.5.10"));
    EXPECT_TRUE(control<QLabel>("LbRangeHint")->isVisible());
    sweep();
    EXPECT_EQ(foundLines(), "172.16.5.5 |  |  | ms | ");
    EXPECT_EQ(control<QLabel>("LbFound")->text(), QStringLiteral("找到 1 台设备"));
    EXPECT_EQ(control<QProgressBar>("pbFind")->value(), 10);
}

struct Ending {
    const char* name;
    void (*end)(FindPage& test, TfrmMain& window);
};

class SweepEnded : public FindInNamespaces, public testing::WithParamInterface<Ending>
{
};

TEST_P(SweepEnded, AtOnceAndNothingMoreIsSent)
{
    // The gateway box sees every echo that leaves the tool side for 172.16.6.x; none of them is answered.
    const int seen = rig->openBoxSocket(Gateway, SOCK_RAW, IPPROTO_ICMP);
    ASSERT_GE(seen, 0);
    net::SweepTiming timing;
    timing.echoes = 1;
    timing.window = 300ms;
    timing.atOnce = 2;
    page().sweep().setTiming(timing);
    setRange(QStringLiteral("172.16.6.1"), QStringLiteral("172.16.6.100"));
    click("btnFind");
    ASSERT_TRUE(processEventsUntil([this] { return control<QProgressBar>("pbFind")->value() > 0; }));

    GetParam().end(*this, *window);
    EXPECT_FALSE(page().running());
    EXPECT_EQ(findCaption(), QStringLiteral("开始查找"));
    // Whatever the lock does to the pages, the plan's runs are free again.
    EXPECT_TRUE(control<QPushButton>("btnDownloadAll")->isEnabledTo(control<QWidget>("PageControl1")));
    const std::size_t before = SweepRig::echoRequestsSeen(seen).size();
    EXPECT_LT(before, 100u);
    // Long enough for several more pairs of addresses, had the sweep gone on.
    QTest::qWait(1000);
    EXPECT_EQ(SweepRig::echoRequestsSeen(seen).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, SweepEnded,
    testing::Values(Ending { "Stop", [](FindPage& test, TfrmMain&) { test.click("btnFind"); } },
        Ending { "Disconnect", [](FindPage& test, TfrmMain&) { test.click("BitBtn2"); } },
        Ending { "WindowClosed", [](FindPage&, TfrmMain& window) { window.close(); } }),
    rowName);

} // namespace
