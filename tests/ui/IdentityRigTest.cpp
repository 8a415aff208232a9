#include "tests/support/FileBytes.h"
#include "tests/ui/BridgeWindowTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include <chrono>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;

const QString Completed = QStringLiteral("下载配置参数完成！");
const QColor DarkGreen(0, 100, 0);
const QColor Red(255, 0, 0);
constexpr net::Ipv4Address FactoryAddress = 0xC0A801C8; // 192.168.1.200
constexpr net::Ipv4Address FirstNewAddress = 0xC0A801C9; // 192.168.1.201
// The rig's terminals, as the fake probe names them.
constexpr net::MacAddress FirstMac { 0x02, 0x00, 0x00, 0x00, 0x02, 0x01 };
constexpr net::MacAddress SecondMac { 0x02, 0x00, 0x00, 0x00, 0x02, 0x02 };

// The device page on the tool side of the bridge rig; both terminals start with no address.
class DevicePageInBridge : public BridgeWindowTest
{
protected:
    QLabel* verify() const { return control<QLabel>("LbVerify"); }
    QColor verifyColour() const { return verify()->palette().color(QPalette::WindowText); }
    QColor usualColour() const { return control<QLabel>("lbIP")->palette().color(QPalette::WindowText); }
    bool verifyStartsWith(const QString& start) const { return verify()->text().startsWith(start); }

    // Presses "下载配置参数" with the new address given, and runs until the press has ended in its notice.
    void downloadAs(const char* newIp, int timeoutMs = 5000)
    {
        const qsizetype before = dialogs.notices().size();
        setText("edtUpip", QString::fromUtf8(newIp));
        click("SpeedButton1");
        ASSERT_TRUE(processEventsUntil([&] { return dialogs.notices().size() > before; }, timeoutMs))
            << verify()->text().toStdString();
    }
    bool checkEnds(int timeoutMs = 15000)
    {
        const bool ended = processEventsUntil([&] { return !verifyStartsWith(QStringLiteral("正在核对")); }, timeoutMs);
        window->downloadSender().drainRecord();
        return ended;
    }

    // The record's lines after its header, each as its 核对结果 (seconds left out) and its MAC.
    std::vector<std::string> recordResults() const
    {
        std::vector<std::string> results;
        const QStringList lines = QString::fromStdString(readBytes(exeDir.filePath(QStringLiteral("配置记录.csv"))))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(u',');
            QString result = fields.value(fields.size() - 2);
            result.remove(QRegularExpression(QStringLiteral("（\\d+ 秒）$")));
            results.push_back((result + u' ' + fields.value(fields.size() - 1)).toStdString());
        }
        return results;
    }
    bool recordExists() const { return QFile::exists(exeDir.filePath(QStringLiteral("配置记录.csv"))); }
};

// --- With the system's probe: the PC's own neighbour table, as on the site ---

class DeviceIdentityInBridge : public DevicePageInBridge
{
protected:
    void SetUp() override
    {
        DevicePageInBridge::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        useSystemProbe();
        window->addressChecks().setTiming({ .firstEcho = 200ms, .echoEvery = 200ms, .giveUpAfter = 15s });
        window->downloadSender().setIdentityTiming({ .askEvery = 250ms, .giveUpAfter = 30s });
        connectOn();
    }
};

// The first box takes .201; the second comes up at the factory address, which the PC's table still gives the
// first box's MAC: the download waits until the second box's MAC answers there, goes to it alone, and its check
// compares with that MAC.
TEST_F(DeviceIdentityInBridge, TheFirstBoxsStaleEntryIsWaitedOutAndTheSecondBoxIsConfigured)
{
    ASSERT_TRUE(rig->addAddress(Terminal::First, "192.168.1.200"));
    downloadAs("192.168.1.201");
    ASSERT_TRUE(checkEnds());
    EXPECT_TRUE(verifyStartsWith(QStringLiteral("192.168.1.201 已应答（MAC 02-00-00-00-02-01，用时 ")))
        << verify()->text().toStdString();

    ASSERT_TRUE(rig->addAddress(Terminal::Second, "192.168.1.200")); // nothing tells the PC
    ASSERT_EQ(rig->toolNeighbourMac("192.168.1.200"), BridgeRig::FirstMac) << "the rig keeps the stale entry";
    setText("edtUpip", QStringLiteral("192.168.1.202"));
    click("SpeedButton1");
    const QString waiting = QStringLiteral("当前设备IP 192.168.1.200 仍指向已配置的设备（MAC 02-00-00-00-02-01，"
                                           "已下载为 192.168.1.201），正在等待新设备应答 …");
    ASSERT_TRUE(processEventsUntil([&] { return verify()->text() == waiting; }, 5000))
        << verify()->text().toStdString();
    EXPECT_EQ(verifyColour(), usualColour());
    EXPECT_EQ(dialogs.notices(), QStringList { Completed }) << "nothing sent while it waits";

    ASSERT_TRUE(processEventsUntil([&] { return dialogs.notices().size() == 2; }, 40000))
        << verify()->text().toStdString();
    EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty())
        << "a box answered at 192.168.1.200: "
        << dialogs.texts(RecordingDialogs::Kind::Confirm).join(u'|').toStdString();
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(commands,
        (std::vector<std::string> { "term1 192.168.1.200>192.168.1.201", "term2 192.168.1.200>192.168.1.202" }));
    EXPECT_TRUE(verifyStartsWith(QStringLiteral("192.168.1.202 已应答（MAC 02-00-00-00-02-02，用时 ")))
        << verify()->text().toStdString();
    EXPECT_EQ(verifyColour(), DarkGreen);
    EXPECT_EQ(recordResults(),
        (std::vector<std::string> { "已发送 02-00-00-00-02-01", "已应答 02-00-00-00-02-01", "已发送 02-00-00-00-02-02",
            "已应答 02-00-00-00-02-02" }));
}

// No box at the current address: the page asks before sending, and asks again at the next press.
TEST_F(DeviceIdentityInBridge, NoBoxAtTheCurrentAddressIsAskedAboutAndCancelSendsNothing)
{
    const QString question = QStringLiteral("当前设备IP 192.168.1.200 无应答，设备可能未接通或未上电。仍要下载吗？");
    dialogs.confirmAnswers = { false };
    setText("edtUpip", QStringLiteral("192.168.1.201"));
    click("SpeedButton1");
    ASSERT_TRUE(processEventsUntil([&] { return !dialogs.shown.empty(); }, 5000));
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm), QStringList { question });
    EXPECT_TRUE(dialogs.notices().isEmpty());
    EXPECT_EQ(focusedName(), QStringLiteral("edtUpip"));
    EXPECT_TRUE(verify()->text().isEmpty());
    EXPECT_FALSE(recordExists());

    dialogs.clear();
    downloadAs("192.168.1.201");
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm), QStringList { question }) << "OK sends";
    window->downloadSender().drainRecord();
    EXPECT_EQ(recordResults(), std::vector<std::string> { "已发送 " }) << "no box known";
    EXPECT_TRUE(commands.empty()) << "no box took it";
}

// --- With the fake probe: the rules of the wait, the rig only keeping the sends inside ---

class DeviceWaitInBridge : public DevicePageInBridge
{
protected:
    void SetUp() override
    {
        DevicePageInBridge::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        window->addressChecks().setTiming({ .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 5s });
        window->downloadSender().setIdentityTiming({ .askEvery = 20ms, .giveUpAfter = 1000ms });
        connectOn();
        // The first box, configured to .201 and answering there.
        ASSERT_TRUE(rig->addAddress(Terminal::First, "192.168.1.200"));
        probe.answers[FactoryAddress] = FakeEchoProbe::answer(FirstMac);
        downloadAs("192.168.1.201");
        probe.answers[FirstNewAddress] = FakeEchoProbe::answer(FirstMac);
        ASSERT_TRUE(checkEnds());
        ASSERT_TRUE(processEventsUntil([&] { return commands.size() == 1; }, 2000));
    }

    const QString waiting = QStringLiteral("当前设备IP 192.168.1.200 仍指向已配置的设备（MAC 02-00-00-00-02-01，"
                                           "已下载为 192.168.1.201），正在等待新设备应答 …");
};

TEST_F(DeviceWaitInBridge, NoNewBoxInTimeEndsTheWaitInRedWithNothingSentAndTheNextPressAsksAfresh)
{
    setText("edtUpip", QStringLiteral("192.168.1.202"));
    click("SpeedButton1");
    ASSERT_TRUE(processEventsUntil([&] { return verify()->text() == waiting; }, 2000))
        << verify()->text().toStdString();
    const QString gaveUp = QStringLiteral("当前设备IP 192.168.1.200 1 秒内没有新设备应答，未下载");
    ASSERT_TRUE(processEventsUntil([&] { return verify()->text() == gaveUp; }, 10000))
        << verify()->text().toStdString();
    EXPECT_EQ(verifyColour(), Red);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed }) << "the first download's only";
    EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty());
    EXPECT_EQ(recordResults(), (std::vector<std::string> { "已发送 02-00-00-00-02-01", "已应答 02-00-00-00-02-01" }));
    EXPECT_EQ(control<QLineEdit>("edtUpip")->text(), QStringLiteral("192.168.1.202"));

    const std::size_t asked = probe.requests.size();
    click("SpeedButton1");
    EXPECT_GT(probe.requests.size(), asked) << "a press after the wait ended asks again";
    ASSERT_TRUE(processEventsUntil([&] { return verify()->text() == waiting; }, 2000))
        << verify()->text().toStdString();
    probe.answers[FactoryAddress] = FakeEchoProbe::answer(SecondMac);
    ASSERT_TRUE(processEventsUntil([&] { return dialogs.notices().size() == 2; }, 5000))
        << verify()->text().toStdString();
    EXPECT_EQ(recordResults().back(), "已发送 02-00-00-00-02-02");
}

// The boxes configured count from 连接设备 to 断开设备: a wait ends with the connection, and after the next
// 连接设备 the box at the current address is a box like any other.
TEST_F(DeviceWaitInBridge, DisconnectingEndsTheWaitAndTheNextConnectionForgetsTheBoxes)
{
    setText("edtUpip", QStringLiteral("192.168.1.202"));
    click("SpeedButton1");
    ASSERT_TRUE(processEventsUntil([&] { return verify()->text() == waiting; }, 2000))
        << verify()->text().toStdString();
    click("BitBtn2");
    // A new box that the wait would have sent to.
    probe.answers[FactoryAddress] = FakeEchoProbe::answer(SecondMac);
    processEventsUntil([] { return false; }, 500);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    EXPECT_EQ(recordResults().size(), 2u) << "nothing more recorded";

    connectOn();
    setText("edtCurrIP", QStringLiteral("192.168.1.201")); // where the first box is now
    downloadAs("192.168.1.202");
    EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return commands.size() == 2; }, 2000));
    EXPECT_EQ(commands.back(), "term1 192.168.1.201>192.168.1.202");
}

} // namespace
