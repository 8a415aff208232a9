/*
 * Exercises the window's test page over loopback UDP in both directions. For sending, a test fills
 * the edit fields, presses the send button and compares what the peer received with what the
 * dialog recorder caught. For receiving, the peer delivers datagrams, and the memo's lines, the
 * count label and receivedCount() are compared. Datagrams cross a receiving thread and a queue
 * before the memo is filled, so tests wait by running the event loop, and hold the UI thread when
 * a datagram must be queued but not yet handled. takeDisplayByteCount() comes before the
 * deliveries whose line length it sets.
 */
#include "core/text/DefaultErrorText.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RowNames.h"
#include "ui/PageIndex.h"
#ifdef HAVE_NAMESPACE_RIG
#include "tests/ui/RigWindowTest.h"
#endif
#include "tests/support/QStringPrinting.h"
#include "tests/ui/TestPageFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// --- Sending ---

struct SendCase {
    int countIndex; // item of cmbData: index 0 shows "1"
    // Texts for edt1 to edt10. The test reads ten of them, so a shorter row would be read past its
    // end.
    std::vector<const char*> values;
    // Empty means that the send must fail on "abc", not that an empty datagram is due.
    Bytes expected;
};

TEST_F(TestPage, SendsTheFirstNLowBytesFromTheEndpointsPort)
{
    // Values keep their low byte: 256 becomes 0, -2 becomes 254 and 300 becomes 300 - 256 = 44.
    // "$FF" and "0x7F" are read as hexadecimal, and leading blanks are skipped.
    const std::vector<SendCase> table = {
        { 0, { "7", "8", "9", "10", "11", "12", "13", "14", "15", "16" }, { 7 } },
        { 9, { "256", "-2", "300", "-1", "$FF", "0x7F", "  5", "0", "255", "128" },
            { 0, 254, 44, 255, 255, 127, 5, 0, 255, 128 } },
        { 2, { "1", "2", "3", "abc", "abc", "abc", "abc", "abc", "abc", "abc" }, {} },
    };
    const char* fields[] = { "edt1", "edt2", "edt3", "edt4", "edt5", "edt6", "edt7", "edt8", "edt9", "edt10" };
    for (const SendCase& row : table) {
        control<QComboBox>("cmbData")->setCurrentIndex(row.countIndex);
        for (std::size_t k = 0; k < 10; ++k)
            setText(fields[k], QString::fromLatin1(row.values[k]));
        pressSend();
        const auto received = peer.receive(std::chrono::milliseconds(500));
        if (row.expected.empty()) {
            // Every field is converted, also those past the count.
            EXPECT_FALSE(received) << row.countIndex;
            // Seven fields hold "abc" but one message is due: the conversion stops at the first
            // bad field.
            EXPECT_EQ(dialogs.errors(), QStringList { QStringLiteral("'abc' is not a valid integer value.") });
            dialogs.clear();
            continue;
        }
        ASSERT_TRUE(received) << row.countIndex;
        EXPECT_EQ(received->bytes, row.expected) << row.countIndex;
        // Sending from the port the window listens on lets a device answer the sender's port and
        // be heard.
        EXPECT_EQ(received->senderPort, window->udpServer().localPort());
        EXPECT_TRUE(dialogs.shown.empty()) << "no message on success";
    }
}

TEST_F(TestPage, ABadFieldStopsTheSendWithDisplayByteCountAlreadyTaken)
{
    for (const char* field : { "edt1", "edt10", "edtPort" }) {
        // The text is put back at the end of the pass. Otherwise the next pass would get the same
        // message from the field still broken and show nothing about its own.
        const QString typed = control<QLineEdit>(field)->text();
        setText("edtNum", QStringLiteral("9"));
        setText(field, QStringLiteral("1x"));
        pressSend();
        EXPECT_EQ(dialogs.errors(), QStringList { QStringLiteral("'1x' is not a valid integer value.") }) << field;
        EXPECT_EQ(window->displayByteCount(), 9) << field;
        EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100))) << field;
        setText(field, typed);
        setText("edtNum", QStringLiteral("53"));
        // The good send brings the byte count back to 53, so a 9 seen in the next pass can come
        // from that pass's failed send alone.
        pressSend();
        // This also takes the datagram off the peer, where the next pass would mistake it for one
        // sent despite the bad field.
        ASSERT_TRUE(peer.receive()) << field;
        dialogs.clear();
    }

    // edtNum comes first: when it fails nothing has changed.
    setText("edtNum", QStringLiteral("5a"));
    pressSend();
    EXPECT_EQ(dialogs.errors(), QStringList { QStringLiteral("'5a' is not a valid integer value.") });
    // 53 is left from the last good send in the loop above.
    EXPECT_EQ(window->displayByteCount(), 53);
}

TEST_F(TestPage, AFailedSendShowsTheSocketErrorAndKeepsTheNewByteCount)
{
    setText("edtNum", QStringLiteral("7"));
    // Port 65536 is port 0, to which no datagram can be sent.
    setText("edtPort", QStringLiteral("65536"));
    pressSend();
    ASSERT_EQ(dialogs.errors().size(), 1);
    // The error number and its text differ between platforms, so the comparison stops at the
    // prefix.
    EXPECT_TRUE(dialogs.errors().constFirst().startsWith(QStringLiteral("Socket Error # ")))
        << dialogs.errors()[0].toStdString();
    EXPECT_EQ(window->displayByteCount(), 7);
}

// --- Receiving ---

TEST_F(TestPage, ListsTheDataOnlyOrWithTheSenderAsCh1SaysForEachDatagram)
{
    takeDisplayByteCount(5);
    // Unticked puts the sender before the data, ticked lists the data alone. The box counts at the
    // time a datagram is listed, so the first line keeps its sender after the box is ticked.
    control<QCheckBox>("ch1")->setChecked(false);
    deliverAndWait({ 72, 1, 255 });
    control<QCheckBox>("ch1")->setChecked(true);
    deliverAndWait({ 72, 1, 255 });

    const QString withSender = QStringLiteral("IP: 127.0.0.1 SPort:%1 TPort:%2  Data: 72,1,255,0,0,")
                                   .arg(QString::number(peer.port()), localPortText());
    EXPECT_EQ(listedLines(), (QStringList { withSender, QStringLiteral("72,1,255,0,0,") }));
    EXPECT_EQ(lbNum(), QStringLiteral("2"));
}

struct ShownCase {
    const char* name;
    // The number of values in a line, whatever the datagram's length, up to the limit of 1000 that
    // the last row shows.
    int displayByteCount;
    Bytes datagram;
    QString expected;
};

TEST_F(TestPage, ShortLongAndEmptyDatagramsShowDisplayByteCountValues)
{
    // With a count of 4, one byte is filled up with three zeros and six bytes are cut to four.
    // With a count of 1200 and 1100 bytes, the line still ends after 1000 values.
    const std::vector<ShownCase> table = {
        { "shorter", 4, { 7 }, QStringLiteral("7,0,0,0,") },
        { "longer", 4, { 1, 2, 3, 4, 5, 6 }, QStringLiteral("1,2,3,4,") },
        { "empty", 4, {}, QStringLiteral("0,0,0,0,") },
        { "count above the copy", 1200, Bytes(1100, 9), QStringLiteral("9,").repeated(1000) },
    };
    for (const ShownCase& row : table) {
        takeDisplayByteCount(row.displayByteCount);
        deliverAndWait(row.datagram);
        // The memo is not cleared between rows, so the newest line is the one to compare, and the
        // label ends at the number of rows.
        EXPECT_EQ(listedLines().constLast(), row.expected) << row.name;
    }
    EXPECT_EQ(lbNum(), QString::number(table.size()));
}

TEST_F(TestPage, ByteCountZeroListsAnEmptyLinePerDatagram)
{
    takeDisplayByteCount(0);
    deliverAndWait({ 1, 2 });
    deliverAndWait({});
    // Two line ends make three text blocks. The last is the empty one where the next line will go,
    // and listedLines() does not count it.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n\n"));
    EXPECT_EQ(listedLines(), (QStringList { QString(), QString() }));
    EXPECT_EQ(lbNum(), QStringLiteral("2"));
}

TEST_F(TestPage, DatagramsArrivingWhileReceivingIsOffAreLostForGood)
{
    control<QCheckBox>("ChOK")->setChecked(false);
    // A second listener on the endpoint's signal tells when the three datagrams have come through.
    // Without it, a count of 0 could just mean that they were still on their way.
    int delivered = 0;
    QObject::connect(&window->udpServer(), &net::UdpEndpoint::datagramReceived, window.get(),
        [&delivered](const net::ReceivedDatagram&) { ++delivered; });
    for (std::uint8_t i = 1; i <= 3; ++i)
        deliver({ i });
    ASSERT_TRUE(processEventsUntil([&] { return delivered == 3; }));
    EXPECT_EQ(window->receivedCount(), 0);
    EXPECT_TRUE(memo->toPlainText().isEmpty());

    control<QCheckBox>("ChOK")->setChecked(true);
    deliverAndWait({ 42 });
    // One byte and 52 zeros make the 53 values of the initial byte count. A single line shows that
    // 1, 2 and 3 were dropped and not kept for later.
    EXPECT_EQ(listedLines(), QStringList { QStringLiteral("42,") + zeros(52) });
    EXPECT_EQ(lbNum(), QStringLiteral("1"));
}

TEST_F(TestPage, ClearListKeepsCountingWhileClearZeroStartsAgain)
{
    deliverAndWait({ 1 });
    deliverAndWait({ 2 });

    menuItem("N1")->trigger();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(window->receivedCount(), 2);
    EXPECT_EQ(lbNum(), QStringLiteral("2"));
    deliverAndWait({ 3 });
    // After N1 the label no longer equals the number of lines: one line is listed, yet the count
    // goes on to 3.
    EXPECT_EQ(listedLines(), QStringList { QStringLiteral("3,") + zeros(52) });
    EXPECT_EQ(lbNum(), QStringLiteral("3"));

    click("Button1");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(window->receivedCount(), 0);
    EXPECT_EQ(lbNum(), QStringLiteral("0"));
    deliverAndWait({ 4 });
    EXPECT_EQ(listedLines(), QStringList { QStringLiteral("4,") + zeros(52) });
    EXPECT_EQ(lbNum(), QStringLiteral("1"));
}

TEST_F(TestPage, ConnectResetsTheCountWhileLbNumKeepsItsTextUntilTheNextDatagram)
{
    takeDisplayByteCount(2);
    deliverAndWait({ 1, 2 });
    deliverAndWait({ 3, 4 });

    connectOn();
    EXPECT_EQ(window->receivedCount(), 0);
    // Connecting sets the byte count to 53 without reading edtNum, which still shows 2. That text
    // takes effect again with the next send.
    EXPECT_EQ(window->displayByteCount(), 53);
    EXPECT_EQ(control<QLineEdit>("edtNum")->text(), QStringLiteral("2"));
    EXPECT_EQ(lbNum(), QStringLiteral("2"));
    EXPECT_EQ(listedLines(), (QStringList { QStringLiteral("1,2,"), QStringLiteral("3,4,") }));

    deliverAndWait({ 5 });
    // The new count shows here although the memo now holds three lines, since connecting left the
    // two earlier ones in place.
    EXPECT_EQ(lbNum(), QStringLiteral("1"));
    EXPECT_EQ(listedLines().constLast(), QStringLiteral("5,") + zeros(52));
}

// A device sends numbered two-byte datagrams as fast as it can, on a thread of its own.
class TestPageBurst : public TestPage
{
protected:
    // Must stay within 65536, as two bytes carry the number. The last datagram, 2999, is 11 * 256
    // + 183 and is listed as "11,183,".
    static constexpr int Burst = 3000;

    void startBurst()
    {
        takeDisplayByteCount(2);
        // The port is read here on the UI thread and copied into the lambda, so the sending thread
        // does not touch the window.
        sender = std::thread([localPort = window->udpServer().localPort()] {
            LoopbackPeer device;
            for (int i = 0; i < Burst; ++i)
                device.sendTo(localPort, Bytes { static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i) });
        });
    }

    ~TestPageBurst() override
    {
        // A test that ends before expectBurstListed() leaves the thread joinable, and destroying
        // it in that state would call std::terminate.
        if (sender.joinable())
            sender.join();
    }

    // After the flow has stopped: every line once, in arrival order, and LbNum counting the memo's lines.
    void expectBurstListed()
    {
        sender.join();
        // The condition is never met, so events run for the full 100 ms and a line listed twice or
        // late has time to show up.
        processEventsUntil([] { return false; }, 100);
        const QStringList lines = listedLines();
        // Asserted before the loop, which indexes the list up to Burst - 1.
        ASSERT_EQ(lines.size(), Burst);
        for (int i = 0; i < Burst; ++i)
            ASSERT_EQ(lines[i], QStringLiteral("%1,%2,").arg(i >> 8).arg(i & 0xFF)) << "line " << i;
        EXPECT_EQ(window->receivedCount(), Burst);
        EXPECT_EQ(lbNum(), QString::number(lines.size()));
    }

    std::thread sender;
};

// How long the UI thread stays away from its event loop after each turn, so that frames end before,
// among and long after the drains of the endpoint.
using rows::PrintTo;

struct Lateness {
    const char* name;
    // Slept after each turn of the event loop; 0 leaves the loop running almost without a pause.
    int milliseconds;
};

class TestPageBurstWhenLate : public TestPageBurst, public testing::WithParamInterface<Lateness>
{
};

TEST_P(TestPageBurstWhenLate, ListsEveryLineInArrivalOrder)
{
    startBurst();
    const auto late = std::chrono::milliseconds(GetParam().milliseconds);
    QElapsedTimer clock;
    clock.start();
    // The time limit turns a lost datagram into a failure in expectBurstListed() instead of an
    // endless loop.
    while (!listed(Burst) && clock.elapsed() < 20000) {
        QApplication::processEvents();
        // The sleep blocks the UI thread alone: datagrams go on arriving and pile up for the next
        // turn.
        std::this_thread::sleep_for(late);
    }
    expectBurstListed();
}

INSTANTIATE_TEST_SUITE_P(UiThread, TestPageBurstWhenLate,
    testing::Values(Lateness { "OnTime", 0 }, Lateness { "WithinAFrame", 30 }, Lateness { "OverAFrame", 120 },
        Lateness { "OverTwoFrames", 210 }),
    rows::rowName);

TEST_F(TestPageBurst, AHandlerRunningAmidTheBurstSeesEveryCountedLineListed)
{
    startBurst();
    // "发送" stops at the port with an error box: a handler whose box looks at the list.
    setText("edtPort", QStringLiteral("x"));
    int looks = 0;
    int mismatches = 0;
    // Runs while the error box is up, inside the button's handler. Count, lines and label must
    // agree at that moment, not just once the burst is over. Mismatches are counted, so a broken
    // order gives one failure instead of one for each press.
    dialogs.whileShown = [&] {
        ++looks;
        const int count = window->receivedCount();
        if (listedLines().size() != count || lbNum() != QString::number(count))
            ++mismatches;
    };
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, window.get(), [this] { control<QPushButton>("Button12")->click(); });
    // A press is due every millisecond, so presses fall among the deliveries for as long as the
    // burst lasts.
    presser.start(1);
    processEventsUntil([&] { return listed(Burst); }, 10000);
    presser.stop();

    expectBurstListed();
    // Without a single look, the zero mismatches below would mean nothing.
    EXPECT_GT(looks, 0);
    EXPECT_EQ(mismatches, 0);
}

TEST_F(TestPage, ADatagramArrivingWhileTheMemoIsFilledIsListedAfterTheEarlierOnes)
{
    takeDisplayByteCount(1);
    bool sentDuringFill = false;
    // contentsChange is emitted from within the memo's own insertion, so the slot runs while a
    // fill is under way.
    QObject::connect(memo->document(), &QTextDocument::contentsChange, window.get(), [&] {
        // exchange() sets the flag and returns its old value, so the first change alone sends a
        // datagram. Otherwise listing 99 would send another 99, and so on without end.
        if (std::exchange(sentDuringFill, true))
            return;
        // Some of the datagrams 1 to 3 may still be queued, so the wait is for one more than there
        // are now.
        const std::size_t before = queued();
        deliver({ 99 });
        // A long fill: the datagram reaches the endpoint before it ends.
        holdUntilQueued(before + 1);
    });
    for (std::uint8_t i = 1; i <= 3; ++i)
        deliver({ i });

    waitListed(4);
    EXPECT_TRUE(sentDuringFill);
    EXPECT_EQ(listedLines(),
        (QStringList { QStringLiteral("1,"), QStringLiteral("2,"), QStringLiteral("3,"), QStringLiteral("99,") }));
    EXPECT_EQ(lbNum(), QStringLiteral("4"));
}

// An operator's press or key comes after every datagram that reached the PC before it, also the one that
// arrives within the spacing of the endpoint's deliveries, just after a listed one.
class TestPageActionAfterDatagrams;

struct PressCase {
    const char* name;
    // A plain function pointer: the rows' lambdas can capture nothing and act through the page
    // they are given. The class is declared above because it takes PressCase as its parameter type
    // in turn.
    void (*act)(TestPageActionAfterDatagrams& page);
    int count; // ReceivedCount afterwards
    QStringList lines;
};

class TestPageActionAfterDatagrams : public TestPage, public testing::WithParamInterface<PressCase>
{
public:
    void closeWindow() { window->close(); }
};

TEST_P(TestPageActionAfterDatagrams, HandlesThemFirst)
{
    takeDisplayByteCount(1);
    deliverAndWait({ 1 });
    deliver({ 2 });
    // Holding the UI thread, as a busy window does: the endpoint's receiving thread queues the datagram.
    holdUntilQueued(1);

    // Datagram 2 is queued but not yet listed here, and each result depends on its being handled
    // before the action. Handled after Button1 it would leave a count of 1 and the line "2,";
    // handled after ChOK is switched off it would be lost and the count would stay 1.
    GetParam().act(*this);
    // Memo1 takes its lines at the pace of its frames, which a loaded machine stretches: wait for them, then see
    // that nothing is left to come afterwards.
    processEventsUntil([&] { return listedLines() == GetParam().lines; }, 10000);
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(window->receivedCount(), GetParam().count);
    EXPECT_EQ(listedLines(), GetParam().lines);
}

// Both lines are without a sender. For the ch1 row this shows that "2," was listed before the
// click, as afterwards it would start with "IP:".
const QStringList bothLines { QStringLiteral("1,"), QStringLiteral("2,") };

INSTANTIATE_TEST_SUITE_P(Presses, TestPageActionAfterDatagrams,
    testing::Values(
        PressCase { "ClearZeroClicked", [](TestPageActionAfterDatagrams& page) { page.click("Button1"); }, 0, {} },
        PressCase { "ClearZeroBySpaceKey",
            [](TestPageActionAfterDatagrams& page) {
                // The space key presses the focused button through key events, a different way in
                // from the mouse click of the row above.
                auto* button = page.control<QPushButton>("Button1");
                button->setFocus();
                QTest::keyClick(button, Qt::Key_Space);
            },
            0, {} },
        PressCase {
            "ReceivingSwitchedOff", [](TestPageActionAfterDatagrams& page) { page.click("ChOK"); }, 2, bothLines },
        PressCase {
            "DataOnlySwitchedOff", [](TestPageActionAfterDatagrams& page) { page.click("ch1"); }, 2, bothLines },
        PressCase { "Disconnected", [](TestPageActionAfterDatagrams& page) { page.click("BitBtn2"); }, 2, bothLines },
        // Not a press: the window's close box. The close delivers what the endpoint had handed over.
        PressCase { "WindowClosed", [](TestPageActionAfterDatagrams& page) { page.closeWindow(); }, 2, bothLines }),
    rows::rowName);

// --- The list ---

TEST_F(TestPage, TheMemoWrapsHasNoScrollBarsKeepsNoUndoAndFollowsTheNewestLine)
{
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->font().pixelSize(), 12);
    EXPECT_FALSE(memo->isReadOnly());

    for (std::uint8_t i = 0; i < 60; ++i)
        deliverAndWait({ i });
    QScrollBar* scroll = memo->verticalScrollBar();
    // With a maximum of 0 the next check would hold without any scrolling.
    EXPECT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum());
    // Lines of 53 values are wider than the memo: they wrap instead of running off to the right.
    EXPECT_GT(memo->document()->lineCount(), memo->document()->blockCount());

    // An undo history would keep the text of listed and cleared lines in memory, so it must be off
    // after the clear as well.
    EXPECT_FALSE(memo->document()->isUndoRedoEnabled());
    click("Button1");
    EXPECT_FALSE(memo->document()->isUndoRedoEnabled());
}

TEST_F(TestPage, ItsPopupMenuReplacesTheStandardOneWithClearAndExport)
{
    const QPoint at(10, 10);
    // Sent to the viewport, the widget inside the memo that gets its mouse events; the global
    // position is where a popup would open.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
    QApplication::sendEvent(memo->viewport(), &request);

    auto* menu = control<QMenu>("PopupMenu1");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
    QStringList items;
    for (const QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList { QStringLiteral("清除数据"), QStringLiteral("导出成文件") }));
    // Ties the object name N1, which other tests trigger, to the item whose text is checked above.
    EXPECT_EQ(menu->actions().constFirst(), menuItem("N1"));
    menu->hide();
}

TEST_F(TestPage, ATypedLastLineStaysAndTheNextListedLineStartsBelowIt)
{
    takeDisplayByteCount(1);
    deliverAndWait({ 1 });
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(QStringLiteral("备注"));
    deliverAndWait({ 2 });
    // The typed text has no line end of its own, so one is put in before "2,".
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("1,\n备注\n2,\n"));
}

#ifdef HAVE_NAMESPACE_RIG
// --- The form's broadcast address, inside namespaces made for the test ---

using TestPageInNamespaces = RigWindowTest;

TEST_F(TestPageInNamespaces, TheInitialTextsBroadcastToPort7500)
{
    const int device = devicePeer(7500);
    connectOn();
    showTestPage();
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::TestPageIndex);
    // The send below relies on these initial texts, so the test stops here if they differ.
    ASSERT_EQ(control<QLineEdit>("edtIP")->text(), QStringLiteral("255.255.255.255"));
    ASSERT_EQ(control<QLineEdit>("edtPort")->text(), QStringLiteral("7500"));

    click("Button12");

    const auto received = NamespaceRig::receive(device, 2000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->destination, "255.255.255.255");
    EXPECT_EQ(received->bytes, Bytes { 1 });
    // A press must send one datagram, and a repeat would still be in time to be received here.
    EXPECT_FALSE(NamespaceRig::receive(device, 100)) << "a second datagram";
    EXPECT_TRUE(dialogs.shown.empty());
    click("BitBtn2");
}
#endif

} // namespace
