#include "tests/support/DeviceTypeName.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/ui/WindowTest.h"
#include "ui/PageIndex.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

#include <vector>

namespace
{

using MainWindow = WindowTest;

// True when another socket can take the port at once, that is when the window let it go.
bool portIsFree(quint16 port)
{
    // The attempt to bind is itself the check: a LoopbackPeer that throws std::runtime_error means
    // the port is taken. The probe is local to the try block, so it is destroyed before the caller
    // gets the answer.
    try {
        LoopbackPeer taker(port);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

// One row pairs a widget's object name with the UTF-8 text it must hold. An empty string also
// matches a null QString, since the comparison looks at the characters alone.
struct InitialText {
    const char* edit;
    const char* text;
};

TEST_F(MainWindow, FieldsHoldTheirInitialTexts)
{
    const std::vector<InitialText> table = { { "Edit3", "7520" }, { "edtMM", "" }, { "edtCurrIP", "192.168.1.200" },
        { "edtCurrPort", "7500" }, { "edtUpip", "192.168.1.200" }, { "edtAddress", "200" },
        { "ectServerIP", "192.168.1.248" }, { "edtOrder", "7500" }, { "edtNetIP", "192.168.1.1" },
        { "edtData", "7510" }, { "edtGPIP", "255.255.255.255" }, { "edtServerPort", "7520" },
        { "edtGroupIP", "224.0.1.48" }, { "edtYM", "255.255.255.0" }, { "edtCallIp", "192.168.1.248" },
        { "edtID1", "0" }, { "edtID2", "0" }, { "edtRadio", "0.0.0.0" }, { "edtAux", "0.0.0.0" },
        { "edtIPCurr", "192.168.1.248" }, { "edtServicePort", "7550" }, { "edtIp1", "192" }, { "edtIp2", "168" },
        { "edtIp3", "1" }, { "edtIp4", "248" }, { "MarkIP1", "255" }, { "MarkIP2", "255" }, { "MarkIP3", "255" },
        { "MarkIP4", "0" }, { "GateWayIP1", "192" }, { "GateWayIP2", "168" }, { "GateWayIP3", "1" },
        { "GateWayIP4", "1" }, { "edtIP", "255.255.255.255" }, { "edtPort", "7500" }, { "edt1", "1" }, { "edt2", "0" },
        { "edt10", "0" }, { "edtNum", "53" } };
    // The object name is streamed into the failure message, because one assertion serves the whole
    // table and the line number would not tell which field differs.
    for (const InitialText& row : table)
        EXPECT_EQ(control<QLineEdit>(row.edit)->text(), QString::fromUtf8(row.text)) << row.edit;
    // Password mode changes only what is drawn; text() still returns the real content, so the
    // empty edtMM row in the table above is a true check.
    EXPECT_EQ(control<QLineEdit>("edtMM")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QComboBox>("cmbType")->count(), 13);
    // Index -1 means that nothing is chosen, although cmbType already holds its 13 entries.
    // cmbData gets a choice only at connect.
    EXPECT_EQ(control<QComboBox>("cmbType")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("cmbData")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>("cmbNetName")->currentText(), QStringLiteral("本地连接"));
    EXPECT_FALSE(control<QCheckBox>("ChOK")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("ch1")->isChecked());
    EXPECT_EQ(control<QLabel>("LbNum")->text(), QStringLiteral("0"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("IP网络广播系统终端设备IP地址配置工具软件 V1.0.3"));
}

TEST_F(MainWindow, StartsLocked)
{
    auto* pages = control<QTabWidget>("PageControl1");
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_EQ(pages->currentIndex(), gui::LockNoticePageIndex);
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
    EXPECT_FALSE(pages->isTabVisible(gui::TestPageIndex));
    // isVisible() also needs the page around the label to be the current one, so this proves that
    // the notice can really be seen.
    EXPECT_TRUE(control<QLabel>("Lb_Mss")->isVisible());
    EXPECT_EQ(control<QLabel>("Label4")->text(), QStringLiteral("断开"));
    EXPECT_FALSE(window->udpServer().active());
    // isHidden() reads the widget's own flag and not that of its parents. It therefore gives a
    // useful answer even for widgets on a page that is not current, where isVisible() would be
    // false either way.
    for (const char* hidden : { "SpeedButton1", "gpKR", "LbName" })
        EXPECT_TRUE(control<QWidget>(hidden)->isHidden()) << hidden;
    for (const char* shown : { "gb1", "gb2", "Lbl_GroupIP", "edtGroupIP" })
        EXPECT_FALSE(control<QWidget>(shown)->isHidden()) << shown;
    EXPECT_EQ(focusedName(), QStringLiteral("edtMM"));
    EXPECT_EQ(window->currentDeviceType(), protocol::DeviceType::OrdinaryTerminal);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindow, ThePasswordShowsAStarForEveryCharacter)
{
    QTest::keyClicks(control<QLineEdit>("edtMM"), QStringLiteral("7041 x"));
    EXPECT_EQ(control<QLineEdit>("edtMM")->displayText(), QStringLiteral("******"));
}

// The locked pages are disabled, and their red lines, green fields and black buttons keep their colours there.
TEST_F(MainWindow, TheLockedPagesKeepTheirColours)
{
    struct Colour {
        const char* control;
        QPalette::ColorRole role;
        QColor colour;
    };
    const QColor green(192, 220, 192);
    const std::vector<Colour> table = { { "Lb_Mss", QPalette::WindowText, Qt::red },
        { "LbMess", QPalette::WindowText, Qt::red }, { "LbNum", QPalette::WindowText, Qt::red },
        { "LbReachHint", QPalette::WindowText, Qt::red }, { "LbRangeHint", QPalette::WindowText, Qt::red },
        { "SpeedButton1", QPalette::ButtonText, Qt::black }, { "edtCurrPort", QPalette::Base, green },
        { "ectServerIP", QPalette::Base, green }, { "edtOrder", QPalette::Base, green },
        { "edtNetIP", QPalette::Base, green }, { "edtData", QPalette::Base, green },
        { "edtGPIP", QPalette::Base, green }, { "edtServerPort", QPalette::Base, green } };
    for (const Colour& row : table) {
        const QWidget* shown = control<QWidget>(row.control);
        EXPECT_FALSE(shown->isEnabled()) << row.control;
        EXPECT_EQ(shown->palette().color(QPalette::Disabled, row.role), row.colour) << row.control;
    }
}

TEST_F(MainWindow, WhileLockedFocusCyclesThroughTheTopBarOnly)
{
    // Focus starts in edtMM, and the chain is edtMM, BitBtn1, BitBtn2, Edit3 and back to edtMM.
    // The disabled pages take no part in it. Key_Return is the main key and Key_Enter the one on
    // the keypad; both have to move the focus.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("BitBtn1"));
    // Tab walks the same chain that Enter uses; Enter on a button would press it instead.
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("BitBtn2"));
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("Edit3"));
    QTest::keyClick(focused(), Qt::Key_Enter);
    EXPECT_EQ(focusedName(), QStringLiteral("edtMM"));
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindow, UnlockedTheTabBarOfThePagesComesRightAfterTheLocalPort)
{
    connectOn();
    // The tab bar is a child that QTabWidget creates for itself, so it is found by type and
    // compared by pointer instead of by name.
    const auto* tabBar = control<QTabWidget>("PageControl1")->findChild<QTabBar*>();
    control<QWidget>("Edit3")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), tabBar);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("ectServerIP")) << "the device page's first field";
    // Focus goes back to the same start, so that Enter is measured over the same step as Tab was.
    control<QWidget>("Edit3")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), tabBar) << "Enter walks the same chain";
}

// From every page's first field, Tab and Shift+Tab each come back round to the password field: no control keeps
// the focus to itself.
TEST_F(MainWindow, TabAndShiftTabLeaveEveryPage)
{
    connectOn();
    auto* pages = control<QTabWidget>("PageControl1");
    pages->setTabVisible(gui::TestPageIndex, true);
    for (const int page : { gui::DevicePageIndex, gui::ServerPageIndex, gui::TestPageIndex, gui::PlanPageIndex }) {
        pages->setCurrentIndex(page);
        for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Backtab }) {
            control<QWidget>("Edit3")->setFocus();
            QTest::keyClick(focused(), Qt::Key_Tab); // the tab bar
            QTest::keyClick(focused(), Qt::Key_Tab); // the page's first field
            QStringList walked;
            for (int step = 0; step < 200 && focusedName() != QStringLiteral("edtMM"); ++step) {
                walked << focusedName();
                QTest::keyClick(focused(), key);
            }
            EXPECT_EQ(focusedName(), QStringLiteral("edtMM"))
                << "page " << page << (key == Qt::Key_Tab ? " Tab: " : " Shift+Tab: ")
                << walked.join(u' ').toStdString();
        }
    }
}

TEST_F(MainWindow, EnterOnAFocusedButtonPressesItAndKeepsTheFocus)
{
    // The window is still locked here, so this presses disconnect with nothing connected. The
    // pages must stay disabled, and Enter must not move on along the chain as it does in an edit
    // field.
    control<QWidget>("BitBtn2")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("BitBtn2"));
    EXPECT_FALSE(control<QTabWidget>("PageControl1")->isEnabled());
}

TEST_F(MainWindow, EnterInThePasswordThenOnConnectUnlocks)
{
    // Port 0 lets the system pick a free port, so the test cannot collide with a program that
    // already uses the default one.
    setText("Edit3", QStringLiteral("0"));
    control<QWidget>("edtMM")->setFocus();
    QTest::keyClicks(focused(), password());
    QTest::keyClick(focused(), Qt::Key_Return);
    // An ASSERT, because the next Return goes to whatever has the focus; on another widget the
    // later checks would fail for a misleading reason.
    ASSERT_EQ(focusedName(), QStringLiteral("BitBtn1"));
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_TRUE(control<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_TRUE(window->udpServer().active());
    EXPECT_EQ(focusedName(), QStringLiteral("BitBtn1"));
}

TEST_F(MainWindow, EnterNeitherBreaksTheMemoNorTogglesACheckBox)
{
    connectOn();
    showTestPage();
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::TestPageIndex);
    auto* memo = control<QPlainTextEdit>("Memo1");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    // Enter must add no line break, so the text stays "ab", and the focus must leave the memo just
    // as it leaves a single-line edit.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("ab"));
    EXPECT_NE(focused(), memo);

    for (const char* name : { "ChOK", "ch1" }) {
        auto* box = control<QCheckBox>(name);
        // The state is read per box instead of being assumed: ChOK starts unchecked and ch1
        // checked, so a fixed expected value would be wrong for one of them.
        const bool before = box->isChecked();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(box->isChecked(), before) << name;
        EXPECT_NE(focused(), box) << name;
    }
}

TEST_F(MainWindow, WrongPasswordsAreRefusedAndLeaveTheStateAsItWas)
{
    for (const bool unlockedFirst : { false, true }) {
        if (unlockedFirst)
            connectOn();
        // Taken before the wrong attempts, so that the later comparison shows the endpoint was
        // neither closed nor moved to another port by a refusal.
        const quint16 port = window->udpServer().localPort();
        // The trailing space shows that the password is not trimmed, and the service code, in
        // either case, shows that it does not work as a password. QString() covers an empty field.
        for (const QString& wrong :
            { password() + QLatin1Char(' '), serviceCode(), serviceCode().toUpper(), QString() }) {
            dialogs.clear();
            setText("edtMM", wrong);
            // Focus is put elsewhere first, so finding it in edtMM afterwards proves that the
            // refusal moved it there.
            control<QWidget>("Edit3")->setFocus();
            click("BitBtn1");
            EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("请输入正确的密码！") }) << wrong.toStdString();
            EXPECT_EQ(focusedName(), QStringLiteral("edtMM"));
            EXPECT_EQ(control<QTabWidget>("PageControl1")->isEnabled(), unlockedFirst);
            EXPECT_EQ(window->udpServer().active(), unlockedFirst);
            EXPECT_EQ(window->udpServer().localPort(), port);
        }
    }
}

TEST_F(MainWindow, ConnectOpensTheEndpointOnTheTypedPortAndResetsTheWindowWideValues)
{
    const quint16 port = freePort();
    connectOn(QString::number(port));
    // The text of the first dialog goes into the message, so a failed bind tells its cause. The
    // message is evaluated only on failure, when front() has an element to return.
    ASSERT_TRUE(dialogs.shown.empty()) << dialogs.shown.front().text.toStdString();
    EXPECT_EQ(window->udpServer().localPort(), port);
    EXPECT_EQ(control<QLabel>("Label4")->text(), QStringLiteral("连接"));
    EXPECT_TRUE(control<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), gui::DevicePageIndex);
    EXPECT_TRUE(control<QLabel>("Lb_Mss")->isHidden());
    EXPECT_FALSE(control<QWidget>("SpeedButton1")->isHidden());
    EXPECT_EQ(control<QComboBox>("cmbData")->currentText(), QStringLiteral("1"));
    EXPECT_EQ(window->displayByteCount(), 53);
    EXPECT_EQ(window->receivedCount(), 0);
    // The directory is expected in native separators and with one at its end, so a file name can
    // be appended to it directly.
    EXPECT_EQ(window->exeDirectory(), QDir::toNativeSeparators(exeDir.path() + QLatin1Char('/')));
    EXPECT_EQ(window->currentDeviceType(), protocol::DeviceType::OrdinaryTerminal);

    QByteArray received;
    // The window is the context object, so Qt drops the connection when the window is destroyed.
    // The lambda copies the payload out, because the datagram is only passed by reference.
    QObject::connect(&window->udpServer(), &net::UdpEndpoint::datagramReceived, window.get(),
        [&](const net::ReceivedDatagram& datagram) { received = datagram.data; });
    LoopbackPeer peer;
    const std::uint8_t bytes[] = { 0x48, 0x01 };
    peer.sendTo(port, bytes);
    // The datagram is delivered through the event loop, so events have to be processed until it
    // arrives; checking right after sendTo would find nothing.
    EXPECT_TRUE(processEventsUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QByteArray("\x48\x01", 2));
}

TEST_F(MainWindow, ABadLocalPortLeavesTheEndpointClosedAndTheLockAsItWas)
{
    for (const bool unlockedFirst : { false, true }) {
        if (unlockedFirst)
            connectOn();
        dialogs.clear();
        // In the second pass the endpoint is open before this call and closed after it, so the old
        // port is given up even though the new text is refused. The pages and the label keep their
        // connected state.
        connectOn(QStringLiteral("abc"));
        EXPECT_EQ(dialogs.errors(), QStringList { QStringLiteral("'abc' is not a valid integer value.") });
        EXPECT_FALSE(window->udpServer().active());
        EXPECT_EQ(control<QTabWidget>("PageControl1")->isEnabled(), unlockedFirst);
        EXPECT_EQ(control<QLabel>("Label4")->text(), unlockedFirst ? QStringLiteral("连接") : QStringLiteral("断开"));
    }
}

TEST_F(MainWindow, ATakenPortIsRefusedWithTheBindTextAndALockedWindowStaysLocked)
{
    // The holder must live to the end of the test; were it destroyed before the connect, its port
    // would be free and the bind would succeed.
    LoopbackPeer holder;
    connectOn(QString::number(holder.port()));
    EXPECT_EQ(dialogs.errors(),
        QStringList { QStringLiteral("Could not bind socket. Address and port are already in use.") });
    EXPECT_FALSE(window->udpServer().active());
    EXPECT_FALSE(control<QTabWidget>("PageControl1")->isEnabled());
    EXPECT_FALSE(control<QLabel>("Lb_Mss")->isHidden());
}

TEST_F(MainWindow, PortZeroLetsTheSystemChoose)
{
    connectOn(QStringLiteral("0"));
    EXPECT_TRUE(window->udpServer().active());
    // The port reported is the one the system assigned, not the 0 that was typed.
    EXPECT_NE(window->udpServer().localPort(), 0);
}

TEST_F(MainWindow, ReconnectMovesToTheNewPortAndResetsTheCounts)
{
    connectOn(QString::number(freePort()));
    const quint16 first = window->udpServer().localPort();
    // Page and combo box are moved away from what a connect sets, so that the checks below can
    // tell a reset from a value that never changed.
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
    control<QComboBox>("cmbData")->setCurrentIndex(5);
    setText("edtNum", QStringLiteral("7"));

    const quint16 second = freePort();
    setText("Edit3", QString::number(second));
    // Clicking again without a disconnect is enough: the password is still in its field, and the
    // open endpoint moves to the new port.
    click("BitBtn1");
    EXPECT_EQ(window->udpServer().localPort(), second);
    EXPECT_TRUE(portIsFree(first)) << "the old port is still held";
    EXPECT_EQ(control<QTabWidget>("PageControl1")->currentIndex(), gui::DevicePageIndex);
    EXPECT_EQ(control<QComboBox>("cmbData")->currentText(), QStringLiteral("1"));
    // The typed 7 survives the reconnect while the byte count in use is 53, so connecting does not
    // take the count from this field.
    EXPECT_EQ(control<QLineEdit>("edtNum")->text(), QStringLiteral("7"));
    EXPECT_EQ(window->displayByteCount(), 53);
}

TEST_F(MainWindow, DisconnectLocksEveryPageInPlace)
{
    connectOn();
    showTestPage();
    for (const int page : { gui::DevicePageIndex, gui::ServerPageIndex, gui::TestPageIndex, gui::LockNoticePageIndex,
             gui::PlanPageIndex }) {
        // Each round ends disconnected, so the next must connect again. The page is chosen after
        // this click, because connecting goes back to the device page.
        click("BitBtn1");
        auto* pages = control<QTabWidget>("PageControl1");
        pages->setCurrentIndex(page);
        const quint16 port = window->udpServer().localPort();
        click("BitBtn2");
        EXPECT_FALSE(pages->isEnabled()) << page;
        EXPECT_EQ(pages->currentIndex(), page);
        EXPECT_FALSE(control<QLabel>("Lb_Mss")->isHidden());
        // The notice is unhidden on each round but can be seen only while its own page is current:
        // with the server page in front, isHidden() and isVisible() are both false.
        EXPECT_EQ(control<QLabel>("Lb_Mss")->isVisible(), page == gui::LockNoticePageIndex);
        EXPECT_EQ(control<QLabel>("Label4")->text(), QStringLiteral("断开"));
        EXPECT_FALSE(window->udpServer().active());
        EXPECT_TRUE(portIsFree(port)) << "port still held after disconnect";
    }
    // A disconnect with nothing connected must pass without a dialog.
    click("BitBtn2");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainWindow, ServiceGesturesNeedTheExactCodeAndTheirOrder)
{
    auto* pages = control<QTabWidget>("PageControl1");
    setText("edtMM", serviceCode());
    // The code is right but the order is wrong: Label3 has no effect until a double click on
    // Label4 has shown the test page's tab.
    doubleClick("Label3");
    EXPECT_TRUE(control<QWidget>("LbName")->isHidden()) << "before the test page's tab is shown";

    setText("edtMM", serviceCode().toUpper());
    doubleClick("Label4");
    EXPECT_FALSE(pages->isTabVisible(gui::TestPageIndex));
    setText("edtMM", serviceCode() + QLatin1Char(' '));
    doubleClick("Label4");
    EXPECT_FALSE(pages->isTabVisible(gui::TestPageIndex));

    setText("edtMM", serviceCode());
    doubleClick("Label4");
    EXPECT_TRUE(pages->isTabVisible(gui::TestPageIndex));
    EXPECT_FALSE(pages->isEnabled()) << "the gesture does not unlock";
    EXPECT_EQ(pages->currentIndex(), gui::LockNoticePageIndex);

    // The tab is visible by now, so only the code can be the reason for this refusal; the Label3
    // gesture checks it anew.
    setText("edtMM", serviceCode().toUpper());
    doubleClick("Label3");
    EXPECT_TRUE(control<QWidget>("LbName")->isHidden());
    setText("edtMM", serviceCode());
    doubleClick("Label3");
    EXPECT_FALSE(control<QWidget>("LbName")->isHidden());
    EXPECT_TRUE(dialogs.shown.empty());
}

QStringList entriesOf(const QString& folder)
{
    // Hidden entries are included and the two dot entries left out, so an empty list means that
    // not even a hidden leftover of the write attempt remains.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST_F(MainWindow, AWritableProgramFolderIsTriedAtConnectAndKeepsNothingOfTheTry)
{
    connectOn();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(entriesOf(exeDir.path()), QStringList {});
}

TEST_F(MainWindow, AProgramFolderWithoutWriteAccessIsToldOnceARunAfterUnlocking)
{
    const ReadOnlyFolder readOnly(exeDir.path());
    // Some accounts can write in spite of the read-only mark. The notice would then rightly stay
    // away, so the test is skipped instead of failing.
    if (!readOnly.refuses())
        GTEST_SKIP() << "this system lets the test write into a read-only folder (as Wine run as root does)";
    setText("edtMM", QStringLiteral("wrong"));
    click("BitBtn1");
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("请输入正确的密码！") }) << "tried before the password";

    dialogs.clear();
    int shownUnlocked = 0;
    // The hook runs while a dialog is up and adds 1 if the pages are enabled at that moment. A
    // total of 1 therefore shows that the notice came after the unlocking, not before it.
    dialogs.whileShown = [&] { shownUnlocked += control<QTabWidget>("PageControl1")->isEnabled(); };
    connectOn();
    EXPECT_EQ(dialogs.notices(),
        QStringList { QStringLiteral("程序所在文件夹不可写入（%1），IPSet.Ini 和配置记录.csv 可能无法保存。"
                                     "请把程序解压到可写入的文件夹（如桌面）后再运行。")
                          .arg(QDir::toNativeSeparators(exeDir.path())) });
    EXPECT_EQ(shownUnlocked, 1);
    EXPECT_TRUE(window->udpServer().active()) << "the tool goes on";

    dialogs.clear();
    // A second connect in the same window must be silent although the folder is still read-only.
    click("BitBtn2");
    connectOn();
    EXPECT_TRUE(dialogs.shown.empty()) << "told again in the same run";
}

TEST_F(MainWindow, CloseFreesTheLocalPort)
{
    connectOn();
    // Read while the endpoint is open, since the number is needed after the window has closed.
    const quint16 port = window->udpServer().localPort();
    click("SpeedButton8");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(portIsFree(port));
}

} // namespace
