/*
 * Drives the plan page through its own buttons and compares what the table shows with the bytes
 * that reach a loopback peer, the boxes the installer would see, and the record and report written
 * to disk. A test imports a CSV plan, presses a button and lets events run; a row that can go is
 * first asked about at its new address, then sent, then checked there. One fake probe answers both
 * questions, so it matters whether an answer is set before or after the press. Answers for dialogs
 * are queued before the click that opens them.
 */
#include "core/device/DeviceTypeNames.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RowNames.h"
#include "tests/ui/PlanPageFixture.h"
#include "ui/plan/PlanPage.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using enum protocol::DeviceType;
using rows::PrintTo;
using rows::rowName;
using Bytes = std::vector<std::uint8_t>;

// The two boxes differ in the last byte alone, 4D:5E against 4D:5F, so a comparison that stops
// short of the whole address would take one for the other.
constexpr net::MacAddress DeviceMac { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E };
constexpr net::MacAddress OtherMac { 0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F };
// A check that gives up within a second, so a silent device ends a test quickly.
constexpr net::CheckTiming Quick { .firstEcho = 20ms, .echoEvery = 20ms, .giveUpAfter = 1000ms };

// A name that the resolver refuses before asking any name server (an empty label under .invalid), short enough
// for the field tests of 当前设备IP.
const QByteArray Unresolvable = QByteArrayLiteral("no..invalid");

constexpr net::Ipv4Address address(int a, int b, int c, int d)
{
    // The first octet is converted before the shift because 192 << 24 is 3221225472, more than a
    // 32-bit int holds.
    return (net::Ipv4Address(a) << 24) | (b << 16) | (c << 8) | d;
}

// The plan page with quick checks; a plan's rows go to the loopback peer unless the plan says otherwise.
class PlanDownload : public PlanPage
{
protected:
    // The next datagram gives the device the new address 192.168.1.<octet>.
    void nextDatagramGives(int octet)
    {
        // Takes one datagram from the peer, so successive calls check the order of sending. An
        // ASSERT here leaves this helper only; the calling test goes on.
        const auto datagram = peer.receive(std::chrono::seconds(2));
        ASSERT_TRUE(datagram) << "none for ." << octet;
        ASSERT_EQ(datagram->bytes.size(), 41u);
        // The new address stands in bytes 1 to 4 of the 41, so byte 4 is its last octet. Other
        // tests rely on the same place when they read onlyDatagram()[4].
        EXPECT_EQ(datagram->bytes[4], octet);
    }

    // The base fixture is constructed first, so the window is there to take the timing before a
    // test starts a check.
    PlanDownload() { window->addressChecks().setTiming(Quick); }

    // 导出报告 into the tool's folder under the name, and what it wrote.
    QByteArray exportReport(const QString& name)
    {
        // The answer is queued before the click, since the click is what asks for the file. A
        // second export under the same name is read back from the same path, so a test that needs
        // the earlier one keeps its bytes.
        const QString path = exeDir.filePath(name);
        dialogs.saveAnswers.push_back(path);
        click("btnExportReport");
        return QByteArray::fromStdString(readBytes(path));
    }

    // Enter on 下载本行, as the installer presses it, and the probe's answer on the new address.
    void pressDownloadRow()
    {
        // Focus is given here before the key, so a later check of focusedName() tells whether the
        // press itself moved the focus away.
        auto* button = control<QPushButton>("btnDownloadRow");
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        settle();
    }
    QString recordPath() const { return exeDir.filePath(QStringLiteral("配置记录.csv")); }
    // Every check's end, with its line in the record, which writes it on a thread of its own.
    bool checksEnd()
    {
        // By the rows' state, which the cells show in either language.
        const auto checking = [&] {
            // A row that was never checked is not Running either, so checksEnd() returns true at
            // once when no check has been started. Call it after the press that starts one.
            return std::ranges::any_of(window->sitePlanPage().rows(),
                [](const core::PlanRow& row) { return row.check.state == core::RowCheck::State::Running; });
        };
        const bool ended = processEventsUntil([&] { return !checking(); }, 5000);
        // Drained after the wait, because a check's line can be written only once that check has
        // ended. Reading the record without this could miss the last lines.
        window->downloadSender().drainRecord();
        return ended;
    }
    QString answered() const { return control<QLabel>("LbAnswered")->text(); }
    QString runSummary() const { return control<QLabel>("LbRun")->text(); }
    // No notice, question or error: the page says everything in its rows.
    bool noBox() const
    {
        // Open, save and progress dialogs are not counted, so an import before the call does not
        // spoil it. The lists hold the boxes of the whole test so far, not those since the last
        // press.
        return dialogs.notices().isEmpty() && dialogs.errors().isEmpty()
            && dialogs.texts(RecordingDialogs::Kind::Confirm).isEmpty();
    }
    QColor colour(int row, int column) const
    {
        // A cell without a colour of its own gives an invalid QColor, which equals neither the red
        // nor the green the tests compare with.
        return plan().index(row, column).data(Qt::ForegroundRole).value<QColor>();
    }
};

// Joins the fixture to a table of cases: Row is the case struct, and GetParam() gives the test its
// current one.
template <typename Row> class PlanDownloadWith : public PlanDownload, public testing::WithParamInterface<Row>
{
};

// There is no 当前设备IP column, so the three rows share the current address they get by default. That
// is fine row by row, but it is also why 全部下载 refuses this very plan below.
const QByteArray ThreeRows = QByteArrayLiteral("设备类型,更新后设备IP,设备地址\r\n"
                                               "普通终端,192.168.1.11,11\r\n"
                                               "普通终端,192.168.1.12,12\r\n"
                                               "普通终端,192.168.1.13,13\r\n");

// --- 下载本行 ---

TEST_F(PlanDownload, EachPressSendsTheSelectedRowAndSelectsTheNextOneToSend)
{
    importPlan(ThreeRows);
    ASSERT_EQ(currentRow(), 0);
    pressDownloadRow();
    const Bytes first = onlyDatagram();
    ASSERT_EQ(first.size(), 41u);
    EXPECT_EQ(Bytes(first.begin() + 1, first.begin() + 5), (Bytes { 192, 168, 1, 11 }));
    EXPECT_EQ(probe.requestsTo(address(192, 168, 1, 11), 3), 1) << "asked whether .11 is in use";
    EXPECT_EQ(downloadCells(), "已发送 | 待下载 | 待下载");
    // No answer is set for .11, so the check is still asking when the cell is read and ends only
    // when Quick's 1000ms have passed.
    EXPECT_EQ(checkCell(0), QStringLiteral("正在核对 …"));
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(focusedName(), QStringLiteral("btnDownloadRow"));
    EXPECT_TRUE(control<QPushButton>("btnDownloadRow")->isEnabled());

    // No row is selected in between: the second press sends .12 only because the first one moved
    // the selection on.
    pressDownloadRow();
    EXPECT_EQ(onlyDatagram()[4], 12);
    EXPECT_EQ(currentRow(), 2);
    EXPECT_TRUE(noBox()) << "no box for a row that went out";
}

TEST_F(PlanDownload, TheNextRowToSendSkipsRowsThatCannotBeSentAndWraps)
{
    // From row 1 the search goes down to row 2, whose 1.2.3 is no address, passes over it, and
    // comes round to row 0, which still waits.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.12\r\n1,1.2.3\r\n"));
    selectRow(1);
    pressDownloadRow();
    EXPECT_EQ(onlyDatagram()[4], 12);
    EXPECT_EQ(currentRow(), 0);
}

TEST_F(PlanDownload, ARowThatCannotBeSentIsNotSent)
{
    // Rows 0 and 1 want the same new address, so neither may go, not even the first of them; row 2
    // has no valid address at all.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.11\r\n1,1.2.3\r\n"));
    for (const int row : { 0, 1, 2 }) {
        selectRow(row);
        pressDownloadRow();
        EXPECT_TRUE(nothingSent()) << row;
    }
    // The plan's rules are applied before the network is asked, so a row that breaks one costs no
    // probe request.
    EXPECT_TRUE(probe.requests.empty());
}

// The devices the plan sends to are all the device page's peer: the two pages send the same command.
struct SameBytesCase {
    std::string name;
    protocol::DeviceType type;
    std::vector<Edit> edits;
};

using SameBytes = PlanDownloadWith<SameBytesCase>;

TEST_P(SameBytes, ThePlanSendsWhatTheDevicePageSendsForTheSameTexts)
{
    showDevicePage();
    chooseType(GetParam().type);
    for (const Edit& edit : GetParam().edits)
        type(edit);
    download();
    // The device page's datagram is taken from the peer before the plan sends its own, so that
    // each onlyDatagram() finds exactly one.
    const Bytes fromThePage = onlyDatagram();
    ASSERT_EQ(fromThePage.size(), 41u);

    // Every text of the row is the device page's: the plan names the type alone.
    showPlanPage();
    // With the type as the only column, the row has to draw its other texts from the device page,
    // where the edits above were typed. The type is given by the name a plan file uses, not the
    // one shown on screen.
    importPlan(QByteArrayLiteral("设备类型\r\n") + core::DeviceTypeName(GetParam().type).written().toUtf8() + "\r\n");
    pressDownloadRow();
    EXPECT_EQ(onlyDatagram(), fromThePage);
}

// Some texts are untidy on purpose: spaces around an address, 001 as an octet, a number that
// starts with $. Both pages have to read them alike, and comparing whole datagrams shows it
// without spelling out the expected bytes.
INSTANTIATE_TEST_SUITE_P(Types, SameBytes,
    testing::Values(SameBytesCase { "Terminal", OrdinaryTerminal,
                        { { "edtUpip", " 10.0.001.17 " }, { "edtAddress", "  17" }, { "edtOrder", "$1D4D" } } },
        SameBytesCase { "AlarmHosts", OneKeyAlarm,
            { { "edtYM", "10.0.0.8" }, { "edtCallIp", "10.0.0.9" }, { "edtID1", "258" },
                { "edtGroupIP", "255.255.0.0" } } },
        SameBytesCase {
            "PagingStation", PagingStation, { { "edtGroupIP", "224.0.1.60" }, { "edtCallIp", "10.0.0.2" } } },
        SameBytesCase { "ZoneSwitch", ZoneSwitch, { { "edtGroupIP", "3" } } },
        SameBytesCase { "Kr9", Kr9OnDemandTerminal, { { "edtRadio", "224.0.2.1" }, { "edtAux", "224.0.2.2" } } }),
    rowName);

TEST_F(PlanDownload, CancelAtTheWarningLeavesTheRowAsItWas)
{
    // Set before the press, so the question about the new address finds a device there and the
    // warning comes up.
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(OtherMac);
    importPlan(ThreeRows);
    dialogs.confirmAnswers = { false };
    pressDownloadRow();
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm),
        QStringList { QStringLiteral(
            "更新后设备IP 192.168.1.11 已有设备应答（MAC 02-1A-2B-3C-4D-5F），下载后将发生地址冲突。仍要下载吗？") });
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(downloadCell(0), QStringLiteral("待下载"));
    EXPECT_EQ(checkCell(0), QString());
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(focusedName(), QStringLiteral("btnDownloadRow"));
    // The record file comes into being with the first attempt to send; a press cancelled at the
    // warning leaves not even a header.
    EXPECT_FALSE(QFile::exists(recordPath()));

    // The same row is pressed again without being selected, and the warning is asked afresh: the
    // refusal is not remembered, and this time the row goes out.
    dialogs.confirmAnswers = { true };
    pressDownloadRow();
    EXPECT_EQ(onlyDatagram()[4], 11);
    EXPECT_EQ(downloadCell(0), QStringLiteral("已发送"));
}

TEST_F(PlanDownload, PressesWhileARowWaitsForItsAnswerAreIgnored)
{
    importPlan(ThreeRows);
    // Held answers keep the first press waiting on whether .11 is in use, so the second press
    // falls into that wait. Had it been taken up, there would be two requests or two datagrams.
    probe.holding = true;
    pressDownloadRow();
    pressDownloadRow();
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(probe.requests.size(), 1u);
    // Lifted before the release, so that the requests that follow, such as the check after the
    // send, are not held as well.
    probe.holding = false;
    probe.release();
    settle();
    EXPECT_EQ(onlyDatagram()[4], 11);
    EXPECT_EQ(currentRow(), 1);
}

TEST_F(PlanDownload, ARowEditedWhileItWaitsIsNotSent)
{
    importPlan(ThreeRows);
    probe.holding = true;
    pressDownloadRow();
    // The edit falls between the question and its answer. The answer then belongs to a row that
    // has changed since, so the send is dropped and the row waits for a new press.
    planView()->model()->setData(plan().index(0, core::PlanTypeColumn + 9), QStringLiteral("21"));
    probe.holding = false;
    probe.release();
    settle();
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(downloadCell(0), QStringLiteral("待下载"));
}

TEST_F(PlanDownload, ASendThatFailsSaysSoInRed)
{
    // The new address is valid and nobody answers there, so the row passes the rules and the
    // warning; the failure comes only from looking up the current address.
    importPlan(QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n1,") + Unresolvable + ",192.168.1.11\r\n");
    pressDownloadRow();
    // The reason is the system's, in the cell and in the record.
    EXPECT_TRUE(downloadCell(0).startsWith(QStringLiteral("下载配置参数错误！（Socket Error # ")))
        << downloadCell(0).toStdString();
    // The system's reason is shown inside a table cell, so it has to arrive there as a single
    // line.
    EXPECT_FALSE(downloadCell(0).contains(u'\n'));
    const QString record = QString::fromStdString(readBytes(recordPath()));
    EXPECT_TRUE(record.contains(QStringLiteral(",错误：Socket Error # "))) << record.toStdString();
    EXPECT_EQ(colour(0, core::PlanDownloadColumn), QColor(Qt::red));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_TRUE(noBox());
}

TEST_F(PlanDownload, ARecordThatCannotBeWrittenIsShownInTheRow)
{
    // A folder cannot be opened as a file for writing, whatever rights the user running the test
    // has, which file permissions alone would not ensure.
    QDir().mkpath(recordPath()); // a folder where the record would be
    importPlan(ThreeRows);
    pressDownloadRow();
    // The command goes out although the record fails: the trouble is added to 已发送 in the cell, and
    // does not turn the row into a failed one.
    EXPECT_EQ(onlyDatagram().size(), 41u);
    // The path is escaped because its dots, and backslashes on Windows, would otherwise act as
    // pattern characters. The system's reason differs between platforms, so .+ stands for it.
    const QRegularExpression shown(QRegularExpression::anchoredPattern(
        QStringLiteral("已发送（配置记录写入失败：%1 \\(.+\\)）")
            .arg(QRegularExpression::escape(QDir::toNativeSeparators(recordPath())))));
    EXPECT_TRUE(shown.match(downloadCell(0)).hasMatch()) << downloadCell(0).toStdString();
    EXPECT_TRUE(noBox());
}

TEST_F(PlanDownload, ARowSentAndEditedWaitsAgain)
{
    importPlan(ThreeRows);
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram().size(), 41u);
    // What was sent no longer matches the row's texts, so the old 已发送 gives way to 待下载.
    planView()->model()->setData(plan().index(0, core::PlanTypeColumn + 9), QStringLiteral("21"));
    EXPECT_EQ(downloadCell(0), QStringLiteral("待下载"));
}

// --- The check after each row's download ---

struct RowCheckCase {
    std::string name;
    net::EchoOutcome answer; // what 192.168.1.11 answers once the command has gone
    // A regular expression for the whole cell, since the seconds shown may differ from run to run;
    // the mac below is compared literally and is empty when none was found.
    std::string check;
    std::string mac;
    bool green;
};

using RowChecked = PlanDownloadWith<RowCheckCase>;

TEST_P(RowChecked, TheRowShowsWhatTheCheckFoundAndTheRecordKeepsIt)
{
    importPlan(ThreeRows);
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram().size(), 41u);
    // Set only after the datagram has arrived. Were it set before the press, the question about
    // the new address would find the device too and bring up the conflict warning instead of a
    // plain send.
    probe.answers[address(192, 168, 1, 11)] = GetParam().answer;
    ASSERT_TRUE(checksEnd());
    const QRegularExpression check(QRegularExpression::anchoredPattern(QString::fromStdString(GetParam().check)));
    EXPECT_TRUE(check.match(checkCell(0)).hasMatch()) << checkCell(0).toStdString();
    EXPECT_EQ(cell(0, core::PlanMacColumn).toStdString(), GetParam().mac);
    EXPECT_EQ(colour(0, core::PlanCheckColumn), GetParam().green ? QColor(0, 100, 0) : QColor(Qt::red));
    EXPECT_EQ(answered(), GetParam().green ? QStringLiteral("已应答 1 / 3") : QStringLiteral("已应答 0 / 3"));
    EXPECT_EQ(downloadCell(0), QStringLiteral("已发送"));

    const QStringList lines = QString::fromStdString(readBytes(recordPath())).split(QStringLiteral("\r\n"));
    // The file ends with a line break, so splitting it gives an empty last piece: three lines
    // written make four pieces.
    ASSERT_EQ(lines.size(), 4) << "header, the send, the check's end, nothing";
    // The send's line ends in a comma because its MAC field is still empty; only the line for the
    // check's end can carry a MAC.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",已发送,")));
    // Both texts are filled in by a single arg() call, so a percent sign inside the first would
    // not be taken as the place of the second.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",%1,%2").arg(checkCell(0), cell(0, core::PlanMacColumn))))
        << lines[2].toStdString();
}

// Seconds match [01] because Quick gives a check up after 1000ms, so an answer comes within the
// first second or just at its end.
INSTANTIATE_TEST_SUITE_P(Answers, RowChecked,
    testing::Values(
        RowCheckCase { "Answered", FakeEchoProbe::answer(DeviceMac), "已应答（[01] 秒）", "02-1A-2B-3C-4D-5E", true },
        RowCheckCase { "Silent", FakeEchoProbe::silence(), "无应答", "", false },
        RowCheckCase { "CannotCheck", FakeEchoProbe::failure("Operation not permitted"),
            "无法核对：Operation not permitted", "", false }),
    rowName);

// --- 全部下载 ---

struct RunRefusalCase {
    const char* name;
    QByteArray plan;
    const char* notice;
};

using RunRefused = PlanDownloadWith<RunRefusalCase>;

TEST_P(RunRefused, SendsNothingAndSaysWhy)
{
    importPlan(GetParam().plan);
    click("btnDownloadAll");
    settle();
    EXPECT_EQ(dialogs.notices(), QStringList { QString::fromUtf8(GetParam().notice) });
    EXPECT_TRUE(nothingSent());
    // The whole plan is judged before the run begins: no address has been asked about and no
    // progress box has opened when the notice appears.
    EXPECT_TRUE(probe.requests.empty());
    EXPECT_TRUE(dialogs.texts(RecordingDialogs::Kind::Progress).isEmpty());
}

// In the second plan, row 2 would move its device to .22 while row 3's device is still there. Two
// devices would then share the address, and the command meant for row 3 could reach the wrong one.
// The notice counts rows from 1.
INSTANTIATE_TEST_SUITE_P(Plans, RunRefused,
    testing::Values(
        RunRefusalCase { "OneCurrentAddressTwice", ThreeRows, "清单中有多行的当前设备IP相同，请逐行下载！" },
        RunRefusalCase { "ANewAddressIsAnothersCurrent",
            QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n"
                              "1,192.168.1.20,192.168.1.30\r\n"
                              "1,192.168.1.21,192.168.1.22\r\n"
                              "1,192.168.1.22,192.168.1.32\r\n"),
            "清单中第 2 行的更新后设备IP是第 3 行的当前设备IP，请逐行下载！" }),
    rowName);

// Rows that name their boxes may share one current address: each is sent when its box answers there, in the order
// the boxes turn up, and a box already sent is not sent again.
TEST_F(PlanDownload, RowsThatNameTheirBoxesAreSentAsTheBoxesTurnUp)
{
    // Asking every 10ms keeps the test short, and 60s is far more than it needs, so the run does
    // not give up while a box is still to come.
    window->downloadSender().setIdentityTiming({ .askEvery = 10ms, .giveUpAfter = 60s });
    // The MACs are written in two styles, capitals with dashes and small letters with colons, and
    // both have to match the box that answers.
    importPlan(QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP,设备MAC\r\n"
                                 "1,127.0.0.1,192.168.1.11,02-1A-2B-3C-4D-5E\r\n"
                                 "1,127.0.0.1,192.168.1.12,02:1a:2b:3c:4d:5f\r\n"));
    // The second row's box is plugged in first; the first row's comes once the second is sent.
    probe.answers[net::LoopbackAddress] = FakeEchoProbe::answer(OtherMac);
    // Called while the progress box is up. It changes the box at the shared address as soon as row
    // 2 shows 已发送, as an installer would unplug one and plug in the next.
    dialogs.whileShown = [&] {
        if (downloadCell(1) == QStringLiteral("已发送"))
            probe.answers[net::LoopbackAddress] = FakeEchoProbe::answer(DeviceMac);
    };
    click("btnDownloadAll");
    dialogs.whileShown = nullptr;

    EXPECT_TRUE(dialogs.notices().isEmpty()) << "no refusal for rows that name their boxes";
    // .12 comes before .11, so the order is that of the boxes and not that of the rows.
    nextDatagramGives(12);
    nextDatagramGives(11);
    EXPECT_EQ(downloadCells(), "已发送 | 已发送");
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100))) << "a box sent once is not sent again";
}

// Outside a rig only 127.0.0.1 may be sent to, so the one address the run sends to is the loopback peer's; the
// other rows stop at a name that does not resolve.
const QByteArray RunPlan = QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n"
                                             "1,127.0.0.1,192.168.1.11\r\n"
                                             "1,127.0.0.1,1.2.3\r\n"
                                             "1,")
    + Unresolvable + ",192.168.1.13\r\n";

TEST_F(PlanDownload, TheRunSendsEveryRowThatWaitsInOrderAndChecksEach)
{
    importPlan(RunPlan);
    click("btnDownloadAll");
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Progress), QStringList { QStringLiteral("正在下载清单……") });
    ASSERT_EQ(dialogs.progresses.size(), 1u);
    EXPECT_EQ(dialogs.progresses[0].steps, 2);
    EXPECT_EQ(dialogs.progresses[0].advances.back(), 2);
    EXPECT_EQ(onlyDatagram()[4], 11);
    EXPECT_TRUE(
        QString::fromStdString(downloadCells())
            .startsWith(QStringLiteral("已发送 | 不合规则：不合规则的非法更新后设备IP！ | 下载配置参数错误！（")))
        << downloadCells();
    EXPECT_EQ(probe.requestsTo(address(192, 168, 1, 11), 3), 1);
    EXPECT_EQ(checkCell(0), QStringLiteral("正在核对 …"));
    // The one failure is the name that does not resolve. The row that breaks a rule is counted
    // neither as failed nor as skipped.
    EXPECT_EQ(runSummary(), QStringLiteral("已发送 1 行，失败 1 行，跳过 0 行"));
    ASSERT_TRUE(checksEnd());
    EXPECT_EQ(checkCell(0), QStringLiteral("无应答"));
    // The answered part joins the summary once no check is running, and it counts against all
    // three rows of the plan, not just the one sent.
    EXPECT_EQ(runSummary(), QStringLiteral("已发送 1 行，失败 1 行，跳过 0 行；已应答 0 / 3"));
}

TEST_F(PlanDownload, CancelAtTheWarningEndsTheRun)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    importPlan(QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n1,127.0.0.1,192.168.1.11\r\n1,") + Unresolvable
        + ",192.168.1.13\r\n");
    dialogs.confirmAnswers = { false };
    click("btnDownloadAll");
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm).size(), 1);
    EXPECT_TRUE(nothingSent());
    // The second row's name does not resolve, so had the run gone on, its cell would show an error
    // instead of 待下载.
    EXPECT_EQ(downloadCells(), "待下载 | 待下载") << "the run ended at the box";
}

TEST_F(PlanDownload, CancelOfTheProgressBoxEndsTheRun)
{
    // The failing row stands first, so the cancel at the first step finds one row tried and one
    // left. The second could have been sent to the peer, which makes nothingSent() telling.
    importPlan(QByteArrayLiteral("设备类型,当前设备IP,更新后设备IP\r\n1,") + Unresolvable
        + ",192.168.1.13\r\n1,127.0.0.1,192.168.1.11\r\n");
    dialogs.cancelProgressAt = 1;
    click("btnDownloadAll");
    EXPECT_TRUE(QString::fromStdString(downloadCells()).startsWith(QStringLiteral("下载配置参数错误！（")))
        << downloadCells();
    EXPECT_TRUE(QString::fromStdString(downloadCells()).endsWith(QStringLiteral(" | 待下载"))) << downloadCells();
    EXPECT_TRUE(nothingSent());
    // The row the cancel left behind counts as skipped. Nothing was sent, so no check runs and the
    // answered part is there at once.
    EXPECT_EQ(runSummary(), QStringLiteral("已发送 0 行，失败 1 行，跳过 1 行；已应答 0 / 2"));
}

TEST_F(PlanDownload, DisconnectingDuringTheRunEndsIt)
{
    importPlan(RunPlan);
    probe.holding = true;
    dialogs.whileShown = [this] {
        // Waits until the run has put its first question, then disconnects. This runs repeatedly
        // while the box is up, and asking whether the button is enabled keeps it from clicking one
        // that can no longer be pressed.
        if (!probe.requests.empty() && control<QPushButton>("BitBtn2")->isEnabled()) {
            click("BitBtn2");
            // The held answer is let go only after the disconnect, so it reaches a run that has
            // already been ended and must not lead to a send.
            probe.holding = false;
            probe.release();
        }
    };
    click("btnDownloadAll");
    dialogs.whileShown = nullptr;
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(downloadCell(0), QStringLiteral("待下载"));
}

// --- The view's order and filter ---

TEST_F(PlanDownload, TheNextRowToSendIsTheNextInTheViewsOrder)
{
    importPlan(ThreeRows);
    // Descending by new address, the view shows .13, .12, .11, so view row 0 is the plan's third
    // row. Rows are counted in the view's order from here on.
    planView()->sortByColumn(core::PlanTypeColumn + 3, Qt::DescendingOrder);
    selectRow(0);
    pressDownloadRow();
    EXPECT_EQ(onlyDatagram()[4], 13);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(cell(currentRow(), core::PlanNumberColumn), QStringLiteral("2"));
    pressDownloadRow();
    EXPECT_EQ(onlyDatagram()[4], 12);
    EXPECT_EQ(downloadCells(), "已发送 | 已发送 | 待下载");
}

TEST_F(PlanDownload, OnlyUnfinishedHidesTheRowsSentAndAnswered)
{
    // The device answers before the download as well, so the first press also meets the conflict
    // warning. No answer is queued for it, and the row goes out all the same.
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    importPlan(ThreeRows);
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram().size(), 41u);
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram().size(), 41u);
    ASSERT_TRUE(checksEnd());
    click("chkUnfinished");
    EXPECT_EQ(column(core::PlanNumberColumn), "2 | 3") << "row 2 was sent, but its device did not answer";
    // Two presses had moved the selection to the third row, and the filter leaves it on that row
    // although its place in the view has changed.
    EXPECT_EQ(cell(currentRow(), core::PlanNumberColumn), QStringLiteral("3"));
    click("chkUnfinished");
    EXPECT_EQ(column(core::PlanNumberColumn), "1 | 2 | 3");
}

// --- A new plan over the day's results ---

TEST_F(PlanDownload, ANewImportAsksBeforeItClearsResultsAndCancelKeepsTheTable)
{
    importPlan(ThreeRows);
    EXPECT_TRUE(noBox()) << "nothing to lose yet";
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram().size(), 41u);
    // The question comes before the file dialog, so the refused import never gets as far as
    // choosing a file.
    dialogs.confirmAnswers = { false };
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.50\r\n"));
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm),
        QStringList { QStringLiteral("导入新清单将清除当前清单的下载和核对结果。继续吗？") });
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Open).size(), 1) << "no open dialog after Cancel";
    EXPECT_EQ(downloadCells(), "已发送 | 待下载 | 待下载");
    // An answer meant for the refused import was never used and would be taken by the next one, so
    // the queue is emptied first.
    dialogs.openAnswers.clear();
    dialogs.confirmAnswers = { true };
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.50\r\n"));
    EXPECT_EQ(downloadCells(), "待下载");
}

// --- 全部核对 ---

TEST_F(PlanDownload, CheckAllAsksEveryRowAndLeavesTheDownloadsAlone)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    // This box ignores the echo, but its MAC was found, which is enough to count it as answered.
    probe.answers[address(192, 168, 1, 12)] = FakeEchoProbe::silence(OtherMac);
    probe.answers[address(192, 168, 1, 14)] = FakeEchoProbe::failure("Operation not permitted");
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n"
                                 "1,192.168.1.11\r\n"
                                 "1,192.168.1.12\r\n"
                                 "1,192.168.1.13\r\n"
                                 "1,192.168.1.14\r\n"
                                 "1,255.255.255.255\r\n"
                                 "1,1.2.3\r\n"));
    // Kept as text rather than spelled out, because the row with 1.2.3 does not read 待下载 like the
    // others.
    const std::string downloads = downloadCells();
    click("btnCheckAll");
    ASSERT_TRUE(checksEnd());
    EXPECT_EQ(checkCells(),
        "已应答 | 已应答 | 无应答 | 无法核对：Operation not permitted | 不是单个设备的地址，未核对 | "
        "无法核对：'' is not a valid integer value");
    EXPECT_EQ(column(core::PlanMacColumn), "02-1A-2B-3C-4D-5E | 02-1A-2B-3C-4D-5F |  |  |  | ");
    EXPECT_EQ(colour(0, core::PlanCheckColumn), QColor(0, 100, 0));
    EXPECT_EQ(colour(2, core::PlanCheckColumn), QColor(Qt::red));
    for (const net::Ipv4Address asked : { address(192, 168, 1, 11), address(192, 168, 1, 13) })
        EXPECT_EQ(probe.requestsTo(asked, 3), 1) << "the warning's quick test";
    // One request each for .11 to .14. The broadcast address and 1.2.3 are settled without asking
    // the network.
    EXPECT_EQ(probe.requests.size(), 4u);
    EXPECT_EQ(downloadCells(), downloads);
    // Rows 1 and 2 answered; the total is the whole plan, including the two rows that were not
    // asked.
    EXPECT_EQ(answered(), QStringLiteral("已应答 2 / 6"));
    EXPECT_TRUE(nothingSent());
    EXPECT_TRUE(noBox());
}

// An entry the PC's table kept from earlier, not heard from since, is no box that answered: the box may have left.
TEST_F(PlanDownload, CheckAllTakesNoKeptEntryForAnAnswer)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::keptEntry(DeviceMac);
    probe.answers[address(192, 168, 1, 12)] = FakeEchoProbe::silence(OtherMac); // drops echo, answers ARP
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP\r\n1,192.168.1.11\r\n1,192.168.1.12\r\n"));
    click("btnCheckAll");
    ASSERT_TRUE(checksEnd());
    EXPECT_EQ(checkCells(), "无应答 | 已应答");
    EXPECT_EQ(answered(), QStringLiteral("已应答 1 / 2"));
}

TEST_F(PlanDownload, CheckAllAsksAtMost64AtOnce)
{
    QByteArray bytes = QByteArrayLiteral("设备类型,更新后设备IP\r\n");
    for (int row = 1; row <= 100; ++row)
        bytes += "1,10.0.0." + QByteArray::number(row) + "\r\n";
    importPlan(bytes);
    // While answers are held no check can finish, so the number of requests is the number under
    // way at once.
    probe.holding = true;
    click("btnCheckAll");
    settle();
    EXPECT_EQ(probe.requests.size(), 64u);
    probe.holding = false;
    probe.release();
    ASSERT_TRUE(checksEnd());
    // As checks end, the other 36 rows get their turn: 64 + 36 = 100, with none asked twice.
    EXPECT_EQ(probe.requests.size(), 100u);
    EXPECT_EQ(answered(), QStringLiteral("已应答 0 / 100"));
}

// --- The report of a day's work ---

TEST_F(PlanDownload, TheReportHoldsEachRowsResultAndWhenItLastAnswered)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    importPlan(ThreeRows);
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram().size(), 41u);
    ASSERT_TRUE(checksEnd());
    const QStringList lines = QString::fromUtf8(exportReport(QStringLiteral("报告.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral(",已发送,已应答（[01] 秒）,02-1A-2B-3C-4D-5E,\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    // After 待下载 come three empty fields: the check, the MAC and the time.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",待下载,,,"))) << lines[2].toStdString();
}

// The installer's columns go into the report after the tool's, and the report imported the next day goes on where
// the day ended: the row sent and answered stays so, and 全部下载 sends only the row still waiting.
TEST_F(PlanDownload, AReportImportedAgainKeepsTheDaysResultsAndThePlansOwnColumns)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    // One of the installer's texts holds a comma, so it has to keep its quotes in the report, or
    // the columns after it would shift at the next import.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP,设备地址,安装位置,备注\r\n"
                                 "普通终端,192.168.1.11,11,101室,\"门口,左侧\"\r\n"
                                 "普通终端,192.168.1.12,12,102室,\r\n"));
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram()[4], 11);
    ASSERT_TRUE(checksEnd());
    const QByteArray report = exportReport(QStringLiteral("报告.csv"));
    const QStringList lines = QString::fromUtf8(report).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",设备MAC,下载,核对,MAC,核对时间,安装位置,备注")))
        << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(",已发送,已应答（[01] 秒）,02-1A-2B-3C-4D-5E,"
                                                  "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,101室,\"门口,左侧\"$"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    // The empty 备注 still gets its comma, so this row has as many fields as the header.
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",待下载,,,,102室,"))) << lines[2].toStdString();

    importPlan(report);
    EXPECT_EQ(downloadCells(), "已发送 | 待下载");
    EXPECT_TRUE(checkCell(0).startsWith(QStringLiteral("已应答（"))) << checkCell(0).toStdString();
    EXPECT_EQ(cell(0, core::PlanMacColumn), QStringLiteral("02-1A-2B-3C-4D-5E"));
    EXPECT_EQ(answered(), QStringLiteral("已应答 1 / 2"));
    EXPECT_EQ(currentRow(), 1) << "the next row to send is the one still waiting";

    // Both rows share the default current address, yet the plan is not refused: the first is
    // already sent, which leaves only one row to go there.
    click("btnDownloadAll");
    EXPECT_EQ(onlyDatagram()[4], 12) << "only the row still waiting is sent";
    EXPECT_EQ(downloadCells(), "已发送 | 已发送");
    EXPECT_EQ(runSummary().section(QStringLiteral("；"), 0, 0), QStringLiteral("已发送 1 行，失败 0 行，跳过 0 行"));
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Notice), QStringList()) << "全部下载 refused the plan";

    // Export, import and export again must not pile up columns, so this header has to equal the
    // first one.
    const QStringList again = QString::fromUtf8(exportReport(QStringLiteral("报告.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(again[0], lines[0]) << "the own columns came back twice or not at all";
    EXPECT_TRUE(again[1].endsWith(QStringLiteral(",101室,\"门口,左侧\""))) << again[1].toStdString();
}

// The report's 设备MAC is the box each row is for, as the plan named it; imported the next day, a row sent is bound
// to the box it was sent to, and 全部核对 tells another box at its new address in red, not counted as answered. (A
// box that a download found at a row's current address is the rig's to show: the window does not ask 127.0.0.1
// who is there.)
TEST_F(PlanDownload, AReportImportedAgainKeepsTheBoxEachRowIsFor)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    // Three ways to fill in 设备MAC: colons and small letters, dashes and capitals, and nothing. The
    // report below writes the first two in one form, and the third row stays bound to no box.
    importPlan(QByteArrayLiteral("设备类型,更新后设备IP,设备MAC\r\n"
                                 "普通终端,192.168.1.11,02:1a:2b:3c:4d:5e\r\n"
                                 "普通终端,192.168.1.12,02-1A-2B-3C-4D-5F\r\n"
                                 "普通终端,192.168.1.13,\r\n"));
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram()[4], 11);
    ASSERT_TRUE(checksEnd());
    ASSERT_EQ(checkCell(0).section(QStringLiteral("（"), 0, 0), QStringLiteral("已应答"));
    const QByteArray report = exportReport(QStringLiteral("报告.csv"));
    const QStringList lines = QString::fromUtf8(report).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].contains(QStringLiteral(",02-1A-2B-3C-4D-5E,已发送,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral(",02-1A-2B-3C-4D-5F,待下载,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(",,待下载,,,"))) << lines[3].toStdString();

    importPlan(report);
    EXPECT_EQ(column(core::PlanDeviceMacColumn), "02-1A-2B-3C-4D-5E | 02-1A-2B-3C-4D-5F | ");
    EXPECT_EQ(downloadCells(), "已发送 | 待下载 | 待下载");
    EXPECT_EQ(plan().rowCount(), 3);
    // The same box now answers at both addresses. It is the one row 2 names but not the one row 1
    // names, so one answer has to give two different results.
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(OtherMac);
    probe.answers[address(192, 168, 1, 12)] = FakeEchoProbe::answer(OtherMac);
    click("btnCheckAll");
    ASSERT_TRUE(checksEnd());
    EXPECT_EQ(checkCells(), "另一台设备应答（MAC 02-1A-2B-3C-4D-5F，应为 02-1A-2B-3C-4D-5E） | 已应答 | 无应答");
    EXPECT_EQ(colour(0, core::PlanCheckColumn), QColor(Qt::red));
    // A wrong box is counted apart, so the answered figure speaks only for rows whose own device
    // is in place.
    EXPECT_EQ(answered(), QStringLiteral("已应答 1 / 3，另一台设备 1"));
}

// --- A record read back as the plan of what was sent ---

TEST_F(PlanDownload, TheDevicePagesRecordImportsAsThePlanOfWhatItSent)
{
    showDevicePage();
    // The third text is the first address written with leading zeros, so the record holds two
    // sends for one address.
    for (const char* newIp : { "192.168.1.11", "192.168.1.12", "192.168.001.011" }) {
        setText("edtUpip", QString::fromUtf8(newIp));
        download();
        ASSERT_EQ(onlyDatagram().size(), 41u);
    }
    // The checks end, each with one more line after the header and the three sends.
    ASSERT_TRUE(processEventsUntil([&] { return std::ranges::count(readBytes(recordPath()), '\n') == 7; }));
    showPlanPage();
    importPlan(QByteArray::fromStdString(readBytes(recordPath())));
    // Of the two sends for one address only the later is kept, at its later place and as it was
    // typed, so three sends make two rows. The lines for the checks' ends add none.
    EXPECT_EQ(column(core::PlanTypeColumn + 3), "192.168.1.12 | 192.168.001.011");
    EXPECT_EQ(downloadCells(), "待下载 | 待下载");
}

// --- The plan in the English window ---

// The tool's English installed before the window is made, so that its form is English too, and removed after it.
class EnglishInstalled
{
protected:
    EnglishInstalled()
    {
        // EXPECT rather than ASSERT, since an ASSERT returns from the function on failure and
        // cannot be used in a constructor.
        EXPECT_TRUE(m_english.load(QStringLiteral(":/i18n/terminal-config-tool_en.qm")));
        QCoreApplication::installTranslator(&m_english);
    }
    ~EnglishInstalled() { QCoreApplication::removeTranslator(&m_english); }

    // The window from now on in Chinese, as a window the tool started in Chinese shows it.
    void showInChinese() { QCoreApplication::removeTranslator(&m_english); }

private:
    QTranslator m_english;
};

// The order of the bases matters: they are constructed from left to right and destroyed in
// reverse, so the translator is in place before the window exists and goes after it. Swapped, the
// form would be built in Chinese.
class PlanInEnglish : public EnglishInstalled, public PlanDownload
{
};

// The type list and the table name each type as an English plan may name it in its file.
TEST_F(PlanInEnglish, TheTypesShowTheirEnglishNames)
{
    for (int index = 0; index < 13; ++index) {
        const protocol::DeviceType type = protocol::DeviceTypeOfListIndex(index);
        EXPECT_EQ(core::DeviceTypeName(type).shown(), core::DeviceTypeEnglishName(type)) << index;
    }
}

// The header names each column as an English plan may name it in its file.
TEST_F(PlanInEnglish, TheHeaderShowsTheColumnsEnglishNames)
{
    for (int column = 0; column < core::PlanColumnCount; ++column) {
        const QString header = plan().headerData(column, Qt::Horizontal).toString();
        // A header may be broken over lines or spaced to fit its column; simplified() reduces such
        // white space to single spaces before comparing.
        EXPECT_EQ(header.simplified(), core::PlanColumnEnglishName(column)) << column;
    }
}

// A plan drawn up in English shows its rows in English, and its report is the one the Chinese window writes, which
// imports again as the rows it was written from.
TEST_F(PlanInEnglish, TheRowsShowEnglishAndTheReportAndRecordWriteTheChinese)
{
    probe.answers[address(192, 168, 1, 11)] = FakeEchoProbe::answer(DeviceMac);
    // The second type is written in small letters and still recognised, and shown as One-key
    // alarm. Its abc gives the table a rule error to show in English and to write in Chinese.
    importPlan(QByteArrayLiteral("Device type,New device IP,Device address,Room\r\n"
                                 "Ordinary terminal,192.168.1.11,11,101\r\n"
                                 "one-key alarm,192.168.1.12,abc,102\r\n"
                                 "Ordinary terminal,192.168.1.13,13,103\r\n"));
    ASSERT_EQ(planRows(), 3);
    EXPECT_EQ(column(core::PlanTypeColumn), "Ordinary terminal | One-key alarm | Ordinary terminal");
    pressDownloadRow();
    ASSERT_EQ(onlyDatagram()[4], 11);
    ASSERT_TRUE(checksEnd());
    EXPECT_EQ(downloadCells(), "Sent | Breaks a rule: Device address: 'abc' is not a number | Waiting");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Answered \\([01] s\\) \\|  \\| $"))
                    .match(QString::fromStdString(checkCells()))
                    .hasMatch())
        << checkCells();
    EXPECT_EQ(answered(), QStringLiteral("Answered 1 / 3"));
    const QStringList record = QString::fromStdString(readBytes(recordPath())).split(QStringLiteral("\r\n"));
    // The last piece after the split is empty, so size() - 2 below is the last line written, the
    // end of the check. At least three pieces also keep that index valid.
    ASSERT_GE(record.size(), 3);
    EXPECT_TRUE(record[record.size() - 2].contains(QStringLiteral(",普通终端,"))) << record.join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(",已应答（[01] 秒）,02-1A-2B-3C-4D-5E$"))
                    .match(record[record.size() - 2])
                    .hasMatch())
        << record.join(u'\n').toStdString();

    const QByteArray report = exportReport(QStringLiteral("report.csv"));
    const QStringList lines = QString::fromUtf8(report).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    // The tool's own headings stay Chinese even for an English plan; Room, which is the
    // installer's, is passed on as it was.
    EXPECT_EQ(lines[0], core::ReportColumns().join(u',') + QStringLiteral(",Room"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1,普通终端,.*,已发送,已应答（[01] 秒）,02-1A-2B-3C-4D-5E,"
                                                  "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,101$"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2,一键报警,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",不合规则：设备地址：'abc' 不是数字,,,,102")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(",待下载,,,,103"))) << lines[3].toStdString();

    // The same window and rows go on from here with only the translator removed, so a difference
    // in the next export could come only from the language.
    showInChinese();
    EXPECT_EQ(downloadCell(0), QStringLiteral("已发送"));
    EXPECT_EQ(exportReport(QStringLiteral("报告.csv")), report) << "the Chinese window writes another report";

    importPlan(report);
    // The list covers the whole test: the first question came with the download while the window
    // was English, the second with this import, after the change.
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Confirm),
        (QStringList { QStringLiteral("A device already answers at new device IP 192.168.1.11 (MAC 02-1A-2B-3C-4D-5E): "
                                      "the download will cause an address conflict. Download anyway?"),
            QStringLiteral("导入新清单将清除当前清单的下载和核对结果。继续吗？") }));
    // The rows now come from the report instead of the English plan, and no check has run since,
    // so even the times have to come out the same.
    EXPECT_EQ(exportReport(QStringLiteral("again.csv")), report) << "the report imported is not the rows it holds";
}

} // namespace
