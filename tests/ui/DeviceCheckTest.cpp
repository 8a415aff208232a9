/*
 * Checks both times a download asks the network about the new address: before the send, whether
 * somebody already holds it, and after the send, whether the device has come up there. A fake
 * probe gives the answers from a table and a driven clock moves the checks' time, so a test sets
 * an answer, presses the button, lets time pass and then reads LbVerify, the boxes and the record.
 * An answer has to be in the table before the step that asks for it: one set before the press
 * reaches the question, one set after it reaches the check. Where the namespace rig is built in,
 * the last tests do the same with real echoes and real time.
 */
#include "tests/support/DrivenCheckClock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowNames.h"
#include "tests/ui/DevicePageFixture.h"
#include "ui/PageIndex.h"
#ifdef HAVE_NAMESPACE_RIG
#include "tests/ui/RigWindowTest.h"
#endif

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using enum protocol::DeviceType;
using rows::PrintTo;
using rows::rowName;

const QString Completed = QStringLiteral("下载配置参数完成！");
constexpr net::Ipv4Address FormNewAddress = 0xC0A801C8; // 192.168.1.200, 更新后设备IP as the form starts
// The two MACs differ in their last byte alone, so a mix-up shows as 5E against 5F.
constexpr net::MacAddress DeviceMac { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
constexpr net::MacAddress OtherMac { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F };
// A check that gives up within a second, so a silent device ends a test quickly.
constexpr net::CheckTiming Quick { .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 1000ms };

// Compared exactly with the label's text colour, so these must equal the colours the page sets.
const QColor DarkGreen(0, 100, 0);
const QColor Red(255, 0, 0);

// The device page sending to a loopback peer, with the fake probe standing in for the network and quick checks on
// the driven clock: a check's time passes only as the test lets it. 当前设备IP is 127.0.0.1, so the send leaves no MAC
// in the neighbour table for the checks to compare with.
class DeviceCheck : public DevicePage
{
protected:
    DeviceCheck()
    {
        // Both are set before a download can start a check, so no check ever runs on real time.
        window->addressChecks().setClock(clock);
        window->addressChecks().setTiming(Quick);
    }
    // The window goes before the clock its checks run on.
    ~DeviceCheck() override { window.reset(); }

    QLabel* verify() const { return control<QLabel>("LbVerify"); }
    QColor verifyColour() const { return verify()->palette().color(QPalette::WindowText); }
    // Read from an ordinary label, so the comparison holds under any colour theme.
    QColor usualColour() const { return control<QLabel>("lbIP")->palette().color(QPalette::WindowText); }

    QString recordPath() const { return exeDir.filePath(QStringLiteral("配置记录.csv")); }
    // The record's lines after the header, each cut to its time, 更新后设备IP and its last two columns.
    std::vector<std::string> recordEnds() const
    {
        std::vector<std::string> ends;
        // A missing file reads as one line of plain text. It takes the header's place, so the
        // result is empty.
        const QStringList lines = QString::fromStdString(readBytes(recordPath())).split(QStringLiteral("\r\n"));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // The line break at the end of the file leaves an empty last piece.
            if (lines[i].isEmpty())
                continue;
            // A plain split that ignores quotes. A quoted comma would shift the columns after it,
            // which is why the last two are counted from the end.
            const QStringList fields = lines[i].split(QLatin1Char(','));
            ends.push_back((fields.value(0) + u'|' + fields.value(4) + u'|' + fields.value(fields.size() - 2) + u'|'
                + fields.value(fields.size() - 1))
                               .toStdString());
        }
        return ends;
    }
    // The question before a send asks for three echoes at once, and that number picks it out among
    // the probe's requests.
    int inUseQuestions(net::Ipv4Address address) const { return probe.requestsTo(address, 3); }
    // Lets the checks' time pass until done holds, for at most a check that gives up after a minute.
    bool checksRunUntil(const std::function<bool()>& done) { return clock.advanceUntil(done, 61s); }
    // Until LbVerify no longer shows a check under way, with the check's line in the record, which writes it on a
    // thread of its own.
    bool checkEnds()
    {
        // An empty label counts as ended too, so this makes sense only after a download has put a
        // check on view. The result is false when the time runs out with the check still under
        // way.
        const bool ended = checksRunUntil([&] { return !verify()->text().startsWith(QStringLiteral("正在核对")); });
        // Without this a test could read the file before the line has reached it.
        window->downloadSender().drainRecord();
        return ended;
    }

    DrivenCheckClock clock;
};

// Gives a table-driven test the checks' fixture and its row at once.
template <typename Row> class DeviceCheckWith : public DeviceCheck, public testing::WithParamInterface<Row>
{
};

// The record's time, any date.
const std::string Time = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";

// The whole text has to match, not a part of it. The bars between the columns are special in a
// pattern, so callers write them as \\|.
bool matches(const std::string& text, const std::string& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromStdString(pattern)))
        .match(QString::fromStdString(text))
        .hasMatch();
}

// --- The warning before an address in use ---

struct InUseCase {
    std::string name;
    net::EchoOutcome seen; // what the new address gave to the question
    // The complete question, so the MAC in brackets is checked to be there or to be left out.
    const char* question;
};

using InUse = DeviceCheckWith<InUseCase>;

// Presses twice with the same answer in place: the first question is refused and must leave no
// trace, the second is accepted and must lead to a full download.
TEST_P(InUse, AsksBeforeSendingCancelKeepsEverythingAndOkSends)
{
    const InUseCase& row = GetParam();
    probe.answers[FormNewAddress] = row.seen;
    // On, so that a count after the refused download would show.
    control<QCheckBox>("chCountUp")->setChecked(true);

    // false stands for Cancel.
    dialogs.confirmAnswers = { false };
    download();
    // Must hold before front() is used; it also shows that no check has begun to send echoes.
    ASSERT_EQ(probe.requests.size(), 1u);
    EXPECT_EQ(probe.requests.front().address, FormNewAddress);
    EXPECT_EQ(probe.requests.front().echoes, 3);
    EXPECT_EQ(probe.requests.front().within, 1000ms);
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm), QStringList { QString::fromUtf8(row.question) });
    EXPECT_TRUE(dialogs.notices().isEmpty());
    EXPECT_TRUE(nothingSent());
    // Cancel leads the operator back to the address that has to change.
    EXPECT_EQ(focusedName(), QStringLiteral("edtUpip"));
    EXPECT_FALSE(QFile::exists(recordPath())) << "nothing recorded";
    EXPECT_EQ(control<QLineEdit>("edtUpip")->text(), QStringLiteral("192.168.1.200")) << "nothing counted";
    // Nothing was sent, so no check may be on view.
    EXPECT_TRUE(verify()->text().isEmpty());

    dialogs.clear();
    // The earlier refusal is not remembered: the same address brings the same question again.
    dialogs.confirmAnswers = { true };
    download();
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm), QStringList { QString::fromUtf8(row.question) });
    EXPECT_EQ(onlyDatagram().size(), 41u);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    EXPECT_EQ(control<QLineEdit>("edtUpip")->text(), QStringLiteral("192.168.1.201"));
    // One line, the one for the send. The clock has not moved, so the check cannot have ended.
    EXPECT_EQ(recordEnds().size(), 1u);
}

// An echo is not needed for an address to count as in use: the last row stays silent, but its MAC
// shows that somebody answered ARP. Without a MAC the question drops the bracket and is asked all
// the same.
INSTANTIATE_TEST_SUITE_P(Answers, InUse,
    testing::Values(
        InUseCase { "AnsweredWithMac", FakeEchoProbe::answer(DeviceMac),
            "更新后设备IP 192.168.1.200 已有设备应答（MAC 02-1A-2B-3C-4D-5E），下载后将发生地址冲突。仍要下载吗？" },
        InUseCase { "AnsweredThroughAGateway", FakeEchoProbe::answer(std::nullopt),
            "更新后设备IP 192.168.1.200 已有设备应答，下载后将发生地址冲突。仍要下载吗？" },
        InUseCase { "DropsEchoButAnswersArp", FakeEchoProbe::silence(OtherMac),
            "更新后设备IP 192.168.1.200 已有设备应答（MAC 02-1A-2B-3C-4D-5F），下载后将发生地址冲突。仍要下载吗？" }),
    rowName);

TEST_F(DeviceCheck, NoAnswerOrAProbeThatCannotRunGoesOnWithoutABox)
{
    // A probe that cannot run must not block the work, so a failure is treated like silence: no
    // box, and the command goes out.
    const std::vector<net::EchoOutcome> table = { FakeEchoProbe::silence(), FakeEchoProbe::failure("not permitted") };
    for (const net::EchoOutcome& seen : table) {
        dialogs.clear();
        probe.answers[FormNewAddress] = seen;
        download();
        EXPECT_EQ(onlyDatagram().size(), 41u);
        EXPECT_EQ(dialogs.notices(), QStringList { Completed });
        EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty());
    }
    // One question for each press: neither the silence nor the failure stops the next press from
    // asking.
    EXPECT_EQ(inUseQuestions(FormNewAddress), 2);
}

// The command's bytes say which address is asked about, whatever notation the field holds.
TEST_F(DeviceCheck, AsksAboutTheNewAddressAsTheCommandCarriesIt)
{
    setText("edtUpip", QStringLiteral(" 10.0.0x2C.7"));
    probe.answers[0x0A002C07] = FakeEchoProbe::answer(std::nullopt);
    // Cancel is enough here, since the question already names the address.
    dialogs.confirmAnswers = { false };
    download();
    EXPECT_EQ(inUseQuestions(0x0A002C07), 1) << "10.0.44.7";
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm),
        QStringList { QStringLiteral("更新后设备IP 10.0.44.7 已有设备应答，下载后将发生地址冲突。仍要下载吗？") });
}

// --- Addresses that name no single device: neither asked about nor checked ---

struct NoDeviceCase {
    std::string name;
    const char* newIp;
    // The whole text of LbVerify, set in place of a running check.
    const char* shown;
};

using NoSingleDevice = DeviceCheckWith<NoDeviceCase>;

// The command goes out as usual, but with no question before it and no check after it, and the
// page says why.
TEST_P(NoSingleDevice, IsSentWithoutQuestionOrCheck)
{
    const NoDeviceCase& row = GetParam();
    interfaces.addresses.push_back({ 0x0A000005, 0xFFFFFF00, true }); // 10.0.0.5/24
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex); // looks at the interfaces now
    setText("edtUpip", QString::fromUtf8(row.newIp));
    download();

    EXPECT_EQ(onlyDatagram().size(), 41u);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    EXPECT_EQ(verify()->text(), QString::fromUtf8(row.shown));
    // An unchecked address is no failure, so the text is not red.
    EXPECT_EQ(verifyColour(), usualColour());
    // As long as a whole check would take, so that one started by mistake would have sent its
    // echoes by now.
    clock.advance(Quick.giveUpAfter);
    EXPECT_TRUE(probe.requests.empty());
    const std::vector<std::string> ends = recordEnds();
    // The sent line stands alone; without a check there is no result to record.
    ASSERT_EQ(ends.size(), 1u) << "no second line";
    EXPECT_TRUE(ends.front().ends_with("|已发送|")) << ends.front();
}

INSTANTIATE_TEST_SUITE_P(Addresses, NoSingleDevice,
    testing::Values(
        NoDeviceCase { "LimitedBroadcast", "255.255.255.255", "255.255.255.255 不是单个设备的地址，未核对" },
        NoDeviceCase { "Multicast", "224.0.1.48", "224.0.1.48 不是单个设备的地址，未核对" },
        NoDeviceCase { "ThisNetwork", "0.0.0.0", "0.0.0.0 不是单个设备的地址，未核对" },
        NoDeviceCase { "Loopback", "127.0.0.5", "127.0.0.5 不是单个设备的地址，未核对" },
        NoDeviceCase { "BroadcastOfAnInterfacesSubnet", "10.0.0.255", "10.0.0.255 不是单个设备的地址，未核对" },
        NoDeviceCase { "NetworkOfAnInterfacesSubnet", "10.0.0.0", "10.0.0.0 不是单个设备的地址，未核对" }),
    rowName);

TEST_F(DeviceCheck, ANameThatDoesNotResolveFailsBeforeAnyQuestion)
{
    setText("edtCurrIP", QStringLiteral("1..2.3.4")); // an empty label: refused before any server is asked
    download();
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数错误！") });
    // The target's name is resolved before the question, so a bad one costs no wait.
    EXPECT_TRUE(probe.requests.empty());
    EXPECT_TRUE(nothingSent());
}

// --- The wait for the answer ---

TEST_F(DeviceCheck, WhileTheAnswerIsAwaitedPressesDoNothingAndTheBuiltCommandIsSent)
{
    // Keeps the probe's answers back until release(), which freezes the download between its
    // question and its send.
    probe.holding = true;
    download();
    ASSERT_EQ(inUseQuestions(FormNewAddress), 1);
    EXPECT_TRUE(dialogs.shown.empty());
    // Kept as it is, whether or not the file exists yet, and compared again after the second
    // press.
    const std::string recordBefore = readBytes(recordPath());

    setText("edtAddress", QStringLiteral("77")); // changes after the press reach neither the command nor the record
    setText("edtUpip", QStringLiteral("192.168.1.99"));
    download();
    EXPECT_EQ(inUseQuestions(FormNewAddress), 1) << "the second press was ignored";
    // The count above covers the first address alone; the total would also reveal a question about
    // 192.168.1.99.
    EXPECT_EQ(probe.requests.size(), 1u);
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(readBytes(recordPath()), recordBefore);

    probe.release();
    // The answer is handled in the event loop, so nothing is sent until events have run.
    settle();
    const std::vector<std::uint8_t> sent = onlyDatagram();
    ASSERT_EQ(sent.size(), 41u);
    // Bytes 1 to 4 carry the new address, which has to end in 200 and not in the 99 typed later.
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin() + 1, sent.begin() + 5),
        (std::vector<std::uint8_t> { 192, 168, 1, 200 }));
    // The low byte of the device address; the later edit would make it 77.
    EXPECT_EQ(sent[19], 200) << "the device address as it was at the press";
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    const std::vector<std::string> ends = recordEnds();
    ASSERT_EQ(ends.size(), 1u);
    // The record is written after the edits, so it too has to use the values taken at the press.
    EXPECT_TRUE(ends.front().ends_with("|192.168.1.200|已发送|")) << ends.front();
}

// The ways in which the operator can end a download that still waits for its answer.
enum class Ending { Disconnect, NewDeviceType, Close };

struct EndOfWaitCase {
    std::string name;
    Ending ending;
};

using EndOfWait = DeviceCheckWith<EndOfWaitCase>;

// Each ending comes first and the late answer after it, and that answer must no longer start a
// send.
TEST_P(EndOfWait, EndsTheDownloadWithNothingSentRecordedOrCounted)
{
    control<QCheckBox>("chCountUp")->setChecked(true);
    probe.holding = true;
    download();
    ASSERT_EQ(inUseQuestions(FormNewAddress), 1);

    switch (GetParam().ending) {
    case Ending::Disconnect:
        click("BitBtn2");
        break;
    case Ending::NewDeviceType:
        chooseType(ChannelTerminal);
        break;
    case Ending::Close:
        // Closes the window without destroying it, so its controls can still be read below.
        window->close();
        break;
    }
    // The probe's silence would normally let the send go ahead, so a wait that was not really
    // ended would show as a datagram.
    probe.release();
    settle();

    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(nothingSent());
    EXPECT_FALSE(QFile::exists(recordPath()));
    EXPECT_EQ(control<QLineEdit>("edtUpip")->text(), QStringLiteral("192.168.1.200"));
    EXPECT_TRUE(verify()->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ends, EndOfWait,
    testing::Values(EndOfWaitCase { "Disconnect", Ending::Disconnect },
        EndOfWaitCase { "NewDeviceType", Ending::NewDeviceType }, EndOfWaitCase { "Close", Ending::Close }),
    rowName);

// The answer to an ended wait comes while the next press waits, and is not taken for its own.
TEST_F(DeviceCheck, AfterAnEndedWaitTheNextPressStartsAfresh)
{
    // The first question is to be answered with "in use" and the second with silence. If the first
    // answer were taken for the second, a question box would appear.
    probe.answers[FormNewAddress] = FakeEchoProbe::answer(DeviceMac);
    probe.holding = true;
    download();
    click("BitBtn2");
    // The disconnect ended the connection as well as the wait, so the page has to connect again
    // before the next press.
    connectOn();
    probe.answers[FormNewAddress] = FakeEchoProbe::silence();
    download();
    // Both questions are open at this point, and release() lets both answers come.
    ASSERT_EQ(inUseQuestions(FormNewAddress), 2);
    probe.release();
    settle();

    EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty());
    EXPECT_EQ(onlyDatagram().size(), 41u);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    EXPECT_EQ(recordEnds().size(), 1u);
}

// --- The check after the download ---

struct ResultCase {
    std::string name;
    net::EchoOutcome answer; // what the new address gives once the device has taken it
    const char* shown;
    QColor colour;
    // A pattern and not a plain text, hence the escaped bar between the two columns.
    std::string recorded; // 核对结果|MAC of the second line
};

using CheckResultShown = DeviceCheckWith<ResultCase>;

// Follows one check from the notice to its result, and compares the label, its tooltip and the
// record with each other.
TEST_P(CheckResultShown, InLbVerifyAndAsTheRecordsSecondLine)
{
    const ResultCase& row = GetParam();
    QString shownAtTheCompletion;
    // Runs while a box is open, the one moment that shows whether the label was set before the
    // notice.
    dialogs.whileShown = [&] { shownAtTheCompletion = verify()->text(); };
    download();
    // The hook refers to a local variable, so it is removed as soon as it has done its work.
    dialogs.whileShown = nullptr;
    EXPECT_EQ(onlyDatagram().size(), 41u);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    EXPECT_EQ(shownAtTheCompletion, QStringLiteral("正在核对 192.168.1.200 …")) << "shown before the notice";
    EXPECT_EQ(verifyColour(), usualColour());

    // Set after the send on purpose: before it, the same answer would have brought up the question
    // about an address in use.
    probe.answers[FormNewAddress] = row.answer;
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(verify()->text(), QString::fromUtf8(row.shown));
    EXPECT_EQ(verify()->toolTip(), QString::fromUtf8(row.shown));
    EXPECT_EQ(verifyColour(), row.colour);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed }) << "no box";

    const std::vector<std::string> ends = recordEnds();
    // The sent line is kept and the result is added as a second one; no line is rewritten.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_TRUE(matches(ends[0], Time + "\\|192\\.168\\.1\\.200\\|已发送\\|")) << ends[0];
    EXPECT_TRUE(matches(ends[1], Time + "\\|192\\.168\\.1\\.200\\|" + row.recorded)) << ends[1];
}

// Times are cut to whole seconds, not rounded up: 4100 ms shows as 4 and 7100 ms as 7. The silent
// row says 1 second because Quick gives up after 1000 ms. A missing MAC leaves out its part of the
// text and an empty last column.
INSTANTIATE_TEST_SUITE_P(Results, CheckResultShown,
    // The command goes to 127.0.0.1, where no box can be asked who it is: every answer is the device's.
    testing::Values(ResultCase { "Answered", FakeEchoProbe::answer(DeviceMac, 4100ms),
                        "192.168.1.200 已应答（MAC 02-1A-2B-3C-4D-5E，用时 4 秒）", DarkGreen,
                        "已应答（4 秒）\\|02-1A-2B-3C-4D-5E" },
        ResultCase { "AnsweredThroughAGateway", FakeEchoProbe::answer(std::nullopt, 7100ms),
            "192.168.1.200 已应答（用时 7 秒）", DarkGreen, "已应答（7 秒）\\|" },
        ResultCase { "AnsweredWithNoBoxKnownBeforeTheSend", FakeEchoProbe::answer(OtherMac, 3000ms),
            "192.168.1.200 已应答（MAC 02-1A-2B-3C-4D-5F，用时 3 秒）", DarkGreen,
            "已应答（3 秒）\\|02-1A-2B-3C-4D-5F" },
        ResultCase { "Silent", FakeEchoProbe::silence(), "192.168.1.200 在 1 秒内无应答，请检查设备电源和网线", Red,
            "无应答\\|" },
        ResultCase { "CannotCheck", FakeEchoProbe::failure("Operation not permitted"),
            "无法核对 192.168.1.200：Operation not permitted", Red, "无法核对：Operation not permitted\\|" }),
    rowName);

TEST_F(DeviceCheck, TheLabelFollowsTheLatestCheckWhileEveryCheckIsRecorded)
{
    // A minute, so that the first check is still running when the second download starts and
    // neither gives up during the test.
    window->addressChecks().setTiming({ .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 60s });
    control<QCheckBox>("chCountUp")->setChecked(true);
    download();
    onlyDatagram();
    download(); // 192.168.1.201, while the check of .200 runs
    onlyDatagram();
    EXPECT_EQ(verify()->text(), QStringLiteral("正在核对 192.168.1.201 …"));

    probe.answers[FormNewAddress] = FakeEchoProbe::answer(DeviceMac, 1200ms);
    // Two lines for the sends and one for the first result. The label cannot end this wait,
    // because it already follows the other check.
    ASSERT_TRUE(checksRunUntil([&] { return recordEnds().size() == 3; }));
    EXPECT_EQ(verify()->text(), QStringLiteral("正在核对 192.168.1.201 …"));

    probe.answers[FormNewAddress + 1] = FakeEchoProbe::answer(OtherMac, 2300ms);
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(verify()->text(), QStringLiteral("192.168.1.201 已应答（MAC 02-1A-2B-3C-4D-5F，用时 2 秒）"));
    const std::vector<std::string> ends = recordEnds();
    ASSERT_EQ(ends.size(), 4u);
    // Results stand in the order in which they came, each with its own address, time and MAC.
    EXPECT_TRUE(matches(ends[2], Time + "\\|192\\.168\\.1\\.200\\|已应答（1 秒）\\|02-1A-2B-3C-4D-5E")) << ends[2];
    EXPECT_TRUE(matches(ends[3], Time + "\\|192\\.168\\.1\\.201\\|已应答（2 秒）\\|02-1A-2B-3C-4D-5F")) << ends[3];
}

TEST_F(DeviceCheck, ChecksGoOnAfterDisconnecting)
{
    download();
    onlyDatagram();
    // Disconnecting stops a download that waits for its question, but not a check, whose command
    // is already out.
    click("BitBtn2");
    probe.answers[FormNewAddress] = FakeEchoProbe::answer(DeviceMac);
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(verifyColour(), DarkGreen);
    EXPECT_EQ(recordEnds().size(), 2u);
}

TEST_F(DeviceCheck, ClosingTheWindowRecordsEveryCheckStillRunning)
{
    // Long enough that both checks are still open when the window closes.
    window->addressChecks().setTiming({ .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 60s });
    control<QCheckBox>("chCountUp")->setChecked(true);
    download();
    download();
    ASSERT_EQ(recordEnds().size(), 2u);
    // The record is read right after this call and no events run in between, so close() itself has
    // to bring the lines into the file.
    window->close();
    const std::vector<std::string> ends = recordEnds();
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_TRUE(ends[2].ends_with("|核对未完成（程序已关闭）|")) << ends[2];
    EXPECT_TRUE(ends[3].ends_with("|核对未完成（程序已关闭）|")) << ends[3];
    const std::size_t asked = probe.requests.size();
    // At one echo every 20 ms, a check still running would have sent about 50 more in this second.
    clock.advance(1s);
    EXPECT_EQ(probe.requests.size(), asked) << "no echo after the close";
}

TEST_F(DeviceCheck, ASecondLineThatCannotBeWrittenShowsInRedAndNoBox)
{
    download();
    onlyDatagram();
    // The sent line was written normally. The file now gives way to a folder of the same name, so
    // that just the result's line fails.
    ASSERT_TRUE(QFile::remove(recordPath()));
    ASSERT_TRUE(QDir(exeDir.path()).mkdir(QStringLiteral("配置记录.csv")));
    probe.answers[FormNewAddress] = FakeEchoProbe::answer(DeviceMac);
    ASSERT_TRUE(checkEnds());
    settle(); // the record's failure comes from its own thread

    // The check's result first, then why its line is missing.
    const QString failure
        = QStringLiteral("；配置记录写入失败：") + QDir::toNativeSeparators(recordPath()) + QStringLiteral(" (");
    const QString shown = verify()->toolTip();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("192.168.1.200 已应答（MAC 02-1A-2B-3C-4D-5E"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(failure) && shown.endsWith(u')')) << shown.toStdString();
    // The device did answer, but the lost line outweighs that: red and not green.
    EXPECT_EQ(verifyColour(), Red);
    // A failure that comes with a check's result stays in the label, since no press is waiting for
    // it.
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
}

TEST_F(DeviceCheck, ARecordWithTheOlderHeaderIsAppendedToAsItIs)
{
    // This header has 20 columns and lacks the two for the check's result and the MAC.
    const std::string older
        = "\xEF\xBB\xBF时间,设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,"
          "数据端口,服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
          "一键报警主机二地址,收音组播IP,线路组播IP,命令\r\nearlier,line\r\n";
    writeBytes(recordPath(), older);
    download();
    onlyDatagram();
    probe.answers[FormNewAddress] = FakeEchoProbe::answer(DeviceMac);
    ASSERT_TRUE(checkEnds());

    const std::string after = readBytes(recordPath());
    // Stops the test before substr could throw on a file that has become shorter.
    ASSERT_EQ(after.substr(0, older.size()), older);
    const QStringList added = QString::fromStdString(after.substr(older.size())).split(QStringLiteral("\r\n"));
    // Two lines give three pieces, the last one empty after the final line break.
    ASSERT_EQ(added.size(), 3) << "two lines";
    // New lines have all 22 columns even under a header of 20; the header is left alone because
    // existing bytes are never changed.
    EXPECT_EQ(added[0].split(u',').size(), 22);
    EXPECT_TRUE(added[0].endsWith(QStringLiteral(",已发送,")));
    // The answer sets no time of its own, so the number of seconds is left out of the comparison.
    EXPECT_TRUE(added[1].endsWith(QStringLiteral(" 秒）,02-1A-2B-3C-4D-5E"))) << added[1].toStdString();
}

// The longest text ends in "…" inside the label's own place, and the whole of it is the tooltip.
TEST_F(DeviceCheck, LbVerifyStandsUnderTheDownloadButtonAndKeepsItsPlace)
{
    const QRect button = control<QWidget>("SpeedButton1")->geometry();
    const QRect before = verify()->geometry();
    // Together with the next line this holds the label between 16 and 460 in the page's
    // coordinates.
    EXPECT_GE(before.left(), 16);
    EXPECT_LE(before.right(), 460);
    EXPECT_GT(before.top(), button.bottom());

    download();
    // The probe's own words become part of the label, so a long reason gives a text wider than the
    // label.
    probe.answers[FormNewAddress] = FakeEchoProbe::failure(
        "The system refused the echo request because the interface that leads to the device is not ready");
    ASSERT_TRUE(checkEnds());
    // text() gives the full text even where the painted one is shortened.
    const QString whole = verify()->text();
    // Guards the test itself: with a text that fits, the lines below would prove nothing.
    EXPECT_GT(verify()->fontMetrics().horizontalAdvance(whole), verify()->contentsRect().width()) << "needs eliding";
    EXPECT_EQ(verify()->toolTip(), whole);
    EXPECT_EQ(verify()->geometry(), before);
}

// --- End to end, with the system's probe, inside namespaces made for the test ---

#ifdef HAVE_NAMESPACE_RIG

// The tool side at 192.168.1.10/24, the device side holding 192.168.1.200 and .248; nobody holds .201.
class DeviceCheckInNamespaces : public RigWindowTest
{
protected:
    void SetUp() override
    {
        RigWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone. Without this line the code
        // would go on and use a rig that does not exist.
        if (IsSkipped())
            return;
        useSystemProbe();
        interfaces.addresses = { { 0xC0A8010A, 0xFFFFFF00, true } };
        const auto address = Namespaces::output(
            "ip netns exec " + rig->deviceNamespace() + " cat /sys/class/net/" + rig->deviceLink() + "/address");
        ASSERT_TRUE(address);
        // The system writes the address in lower case with colons and a line break; the page shows
        // upper case with hyphens, as in 02-1A-2B-3C-4D-5E.
        deviceMac = QString::fromStdString(*address).trimmed().toUpper().replace(u':', u'-');
        // The listener is ready before the page connects and can send.
        device = devicePeer(7500);
        connectOn();
    }

    void TearDown() override
    {
        // TearDown also runs after a skip, when there is no rig and no connection to end.
        if (rig)
            click("BitBtn2");
    }

    QLabel* verify() const { return control<QLabel>("LbVerify"); }
    // Presses the button and runs until the press has ended in a box.
    void downloadAndWait()
    {
        click("SpeedButton1");
        // The click returns while the real question is still open, so events have to run. Any box
        // ends the wait, a question included, so a caller has to clear earlier boxes first.
        ASSERT_TRUE(processEventsUntil([&] { return !dialogs.shown.empty(); }, 10000));
    }
    // Waits in real time, unlike its namesake above, so the limit has to be longer than the
    // check's own giveUpAfter.
    bool checkEnds(int timeoutMs)
    {
        const bool ended
            = processEventsUntil([&] { return !verify()->text().startsWith(QStringLiteral("正在核对")); }, timeoutMs);
        window->downloadSender().drainRecord();
        return ended;
    }
    std::string record() const { return readBytes(exeDir.filePath(QStringLiteral("配置记录.csv"))); }

    QString deviceMac;
    // -1 until SetUp has opened the socket.
    int device = -1;
};

// The seconds shown are bounded by times the test takes itself, on the steady clock the check counts on: the check
// starts within the turn of the event loop that shows it, and the reply comes between the moment the device begins to
// take its address and the moment the page shows the answer. Whatever the scheduler does, a right count lies between.
TEST_F(DeviceCheckInNamespaces, TheDeviceTakesItsNewAddressAndThePageShowsItGreen)
{
    using Clock = std::chrono::steady_clock;
    window->addressChecks().setTiming({ .firstEcho = 2s, .echoEvery = 1s, .giveUpAfter = 20s });
    setText("edtUpip", QStringLiteral("192.168.1.201"));
    const auto checking = [&] { return verify()->text().startsWith(QStringLiteral("正在核对")); };
    const Clock::time_point pressed = Clock::now();
    Clock::time_point checkFrom = pressed;
    click("SpeedButton1");
    // checkFrom is renewed before every turn of the loop, so at the end it holds the last moment
    // at which no check was on view. The check therefore began between checkFrom and checkBy.
    while (!checking() && Clock::now() - pressed < 10s) {
        checkFrom = Clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    const Clock::time_point checkBy = Clock::now();
    ASSERT_TRUE(checking()) << "no check started";
    EXPECT_EQ(verify()->text(), QStringLiteral("正在核对 192.168.1.201 …"));
    EXPECT_EQ(dialogs.notices(), QStringList { Completed }) << "nobody held .201: no question";
    const auto received = NamespaceRig::receive(device, 1000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->destination, "192.168.1.200");
    ASSERT_EQ(received->bytes.size(), 41u);
    EXPECT_EQ(std::vector<std::uint8_t>(received->bytes.begin() + 1, received->bytes.begin() + 5),
        (std::vector<std::uint8_t> { 192, 168, 1, 201 }));

    // The device restarts with its new address half-way between two echoes.
    const std::string takeAddress
        = "ip -n " + rig->deviceNamespace() + " addr add 192.168.1.201/24 dev " + rig->deviceLink();
    Clock::time_point takenFrom;
    // Echoes leave 2, 3, 4 and 5 seconds after the start, so 3.5 seconds falls between two of
    // them. Rounding up keeps the timer from firing early.
    const auto takeIn = std::chrono::ceil<std::chrono::milliseconds>(checkBy + 3500ms - Clock::now());
    // A slow run may have passed the moment already, and a delay may not be negative. With the
    // window as context, the timer cannot fire after the window is gone.
    QTimer::singleShot(std::max(takeIn, 0ms), Qt::PreciseTimer, window.get(), [&] {
        // Taken before the command runs, so the device cannot have answered any earlier than this.
        takenFrom = Clock::now();
        EXPECT_TRUE(Namespaces::run(takeAddress));
    });
    // Ten seconds more than the check's own limit, so a device that stays silent shows as red text
    // and not as a wait that ran out.
    ASSERT_TRUE(checkEnds(30000));
    const Clock::time_point shownBy = Clock::now();
    // The default value would mean that the address was never given, and then the bounds below
    // would have no meaning.
    ASSERT_NE(takenFrom, Clock::time_point()) << verify()->text().toStdString();

    const QRegularExpressionMatch shown
        = QRegularExpression(QRegularExpression::anchoredPattern(
                                 QStringLiteral("192\\.168\\.1\\.201 已应答（MAC %1，用时 (\\d+) 秒）").arg(deviceMac)))
              .match(verify()->text());
    ASSERT_TRUE(shown.hasMatch()) << verify()->text().toStdString();
    // Both bounds are cut to whole seconds, as the page does. An address taken 3.5 s after checkBy
    // gives 3, and an answer shown 4.1 s after checkFrom gives 4, so 3 and 4 would both pass.
    const auto earliest = std::chrono::floor<std::chrono::seconds>(takenFrom - checkBy).count();
    const auto latest = std::chrono::floor<std::chrono::seconds>(shownBy - checkFrom).count();
    const int seconds = shown.captured(1).toInt();
    EXPECT_GE(seconds, earliest) << "the address was taken " << earliest << " s after the send at the earliest";
    EXPECT_LE(seconds, latest) << "the answer was shown " << latest << " s after the send at the latest";
    EXPECT_EQ(verify()->palette().color(QPalette::WindowText), DarkGreen);
    const std::string lines = record();
    // Starts after the header. Unlike on loopback, the sent line has a MAC too: the device was a
    // neighbour that the send could find.
    EXPECT_TRUE(matches(lines.substr(lines.find("\r\n") + 2),
        "(" + Time + ",[^\r\n]*,已发送," + deviceMac.toStdString() + "\r\n)" + Time + ",[^\r\n]*,已应答（"
            + std::to_string(seconds) + " 秒）," + deviceMac.toStdString() + "\r\n"))
        << lines;
}

TEST_F(DeviceCheckInNamespaces, ADeviceThatNeverTakesItsAddressShowsRed)
{
    // The limit of 1500 ms is shown as 1 second, since the fraction is cut off.
    window->addressChecks().setTiming({ .firstEcho = 200ms, .echoEvery = 200ms, .giveUpAfter = 1500ms });
    setText("edtUpip", QStringLiteral("192.168.1.201"));
    downloadAndWait();
    // The device side gets the command but takes no new address, so the silence is not due to a
    // lost datagram.
    ASSERT_TRUE(NamespaceRig::receive(device, 1000));
    ASSERT_TRUE(checkEnds(5000));
    EXPECT_EQ(verify()->text(), QStringLiteral("192.168.1.201 在 1 秒内无应答，请检查设备电源和网线"));
    EXPECT_EQ(verify()->palette().color(QPalette::WindowText), Red);
    EXPECT_TRUE(record().ends_with(",无应答,\r\n"));
}

TEST_F(DeviceCheckInNamespaces, AnAddressHeldOnTheLanSideBringsTheWarning)
{
    // The device side holds this address on the same link, so the question has to name the
    // device's own MAC.
    setText("edtUpip", QStringLiteral("192.168.1.248"));
    const QString question
        = QStringLiteral("更新后设备IP 192.168.1.248 已有设备应答（MAC %1），下载后将发生地址冲突。仍要下载吗？")
              .arg(deviceMac);

    dialogs.confirmAnswers = { false };
    downloadAndWait();
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm), QStringList { question });
    EXPECT_FALSE(NamespaceRig::receive(device, 200)) << "Cancel sends nothing";
    EXPECT_EQ(focusedName(), QStringLiteral("edtUpip"));

    // Needed for the wait as well: with the old box still in the list, downloadAndWait() would
    // return at once.
    dialogs.clear();
    dialogs.confirmAnswers = { true };
    downloadAndWait();
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm), QStringList { question });
    const auto received = NamespaceRig::receive(device, 1000);
    ASSERT_TRUE(received) << "OK sends";
    // The last octet of the new address, sent although it is in use, because the operator agreed.
    EXPECT_EQ(received->bytes[4], 248);
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
}

// Nobody holds .201, so the question waits its whole second for an answer: time for the operator to disconnect.
TEST_F(DeviceCheckInNamespaces, DisconnectingWhileTheQuestionWaitsSendsNothing)
{
    setText("edtUpip", QStringLiteral("192.168.1.201"));
    click("SpeedButton1");
    // Clicked without running events in between, so the question cannot have ended yet.
    click("BitBtn2");
    // Longer than the second the question waits, so its late result falls within this time and
    // must have no effect.
    processEventsUntil([] { return false; }, 1500);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(NamespaceRig::receive(device, 100));
    // The text readBytes gives for a file that does not exist: not even a header was written.
    EXPECT_EQ(record(), "<no file>");
}

#endif

} // namespace
