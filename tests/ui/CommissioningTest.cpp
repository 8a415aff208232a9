/*
 * Presses the download button of the device page and checks what a completed download leaves
 * behind: the fields counted up for the next device, a line in the CSV record, and the notices
 * shown. The fixture sends the command to a loopback peer and collects the boxes in dialogs, so a
 * test sets fields, calls download() and then reads the datagram, the boxes, the fields and the
 * record file. Further tests cover the hint for an address outside the PC's subnets, and the
 * layout and tab order of the added controls. Where the namespace rig is built in, the last tests
 * repeat the work with the form's own addresses.
 */
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RowNames.h"
#include "tests/ui/DevicePageFixture.h"
#include "ui/PageIndex.h"
#ifdef HAVE_NAMESPACE_RIG
#include "tests/ui/RigWindowTest.h"
#endif
#include "net/SubnetRule.h"
#include "tests/support/QStringPrinting.h"
#include "tests/ui/WindowTest.h"
#include "ui/SystemInterfaces.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using enum protocol::DeviceType;
using rows::PrintTo;
using rows::rowName;
using Bytes = std::vector<std::uint8_t>;

// Notices are compared as whole lists, so the order counts as well: this one comes first, and a
// limit or record notice follows it.
const QString Completed = QStringLiteral("下载配置参数完成！");
const QString AtTheLimit = QStringLiteral("地址已到上限，未自动加1！");

// The device page, unlocked and sending to a loopback peer, with the commissioning controls at hand.
class Commissioning : public DevicePage
{
protected:
    void countUp(bool on) { control<QCheckBox>("chCountUp")->setChecked(on); }
    QString text(const char* edit) const { return control<QLineEdit>(edit)->text(); }

    // The obstacles further down put a folder at this same name, so the two spellings must stay
    // alike.
    QString recordPath() const { return exeDir.filePath(QStringLiteral("配置记录.csv")); }
};

// Joins the page fixture with a table row, so each TEST_P body can use the controls and GetParam()
// together.
template <typename Row> class CommissioningWith : public Commissioning, public testing::WithParamInterface<Row>
{
};

// --- Count-up ---

struct CountCase {
    std::string name;
    // Typed into the field exactly as written, blanks and leading zeros included.
    const char* newIp;
    const char* deviceAddress;
    const char* nextIp; // nullptr: nothing is counted, the limit notice follows
    // Read only when nextIp is set; the limit branch compares with the typed texts instead.
    const char* nextAddress;
};

using CountUp = CommissioningWith<CountCase>;

// The two fields count as a pair: either both move on by one or, when one of them is at its limit,
// neither does.
TEST_P(CountUp, AfterACompletedDownloadTheNextDeviceIsReady)
{
    const CountCase& row = GetParam();
    countUp(true);
    setText("edtUpip", QString::fromUtf8(row.newIp));
    setText("edtAddress", QString::fromUtf8(row.deviceAddress));
    download();

    // Checked before the branch, because reaching the limit stops the counting and not the
    // sending.
    EXPECT_EQ(onlyDatagram().size(), 41u);
    if (row.nextIp) {
        EXPECT_EQ(dialogs.notices(), QStringList { Completed });
        EXPECT_EQ(text("edtUpip"), QString::fromUtf8(row.nextIp));
        EXPECT_EQ(text("edtAddress"), QString::fromUtf8(row.nextAddress));
    } else {
        EXPECT_EQ(dialogs.notices(), (QStringList { Completed, AtTheLimit }));
        // At the limit the texts stay as typed, and are not even rewritten in a tidier form.
        EXPECT_EQ(text("edtUpip"), QString::fromUtf8(row.newIp));
        EXPECT_EQ(text("edtAddress"), QString::fromUtf8(row.deviceAddress));
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, CountUp,
    testing::Values(CountCase { "Ordinary", "192.168.1.200", "200", "192.168.1.201", "201" },
        CountCase { "AddressUnlikeTheOctet", "10.0.0.9", "1009", "10.0.0.10", "1010" },
        CountCase { "Octet253ReachesTheLast", "192.168.1.253", "253", "192.168.1.254", "254" },
        CountCase { "Octet254Stops", "192.168.1.254", "254", nullptr, nullptr },
        CountCase { "Octet255Stops", "192.168.1.255", "30", nullptr, nullptr },
        CountCase { "Address65534ReachesTheLast", "192.168.1.20", "65534", "192.168.1.21", "65535" },
        CountCase { "Address65535Stops", "192.168.1.20", "65535", nullptr, nullptr },
        CountCase { "LeadingBlanks", "  192.168.1.9", "  9", "192.168.1.10", "10" },
        CountCase { "LeadingZeros", "192.168.001.099", "0099", "192.168.1.100", "100" },
        CountCase { "BlanksAroundTheAddress", " 192.168.1.5  ", "5", "192.168.1.6", "6" }),
    rowName);

TEST_F(Commissioning, NothingIsCountedWhenTheDownloadDoesNotComplete)
{
    struct Stop {
        const char* field;
        const char* text;
        QString box; // what ends the press
    };
    // Each row spoils one field, and each ends the press with a different box.
    const std::vector<Stop> table = {
        { "edtCurrIP", "", QStringLiteral("当前设备IP不能为空！") },
        { "edtGPIP", "1.2.3.", QStringLiteral("不合规则的非法数据广播IP！") },
        { "edtCurrPort", "abc", QStringLiteral("下载配置参数错误！") },
        { "edtOrder", "abc", QStringLiteral("'abc' is not a valid integer value.") },
    };
    // Switched on for every row, so that a count made after a failed download would show in the
    // fields.
    countUp(true);
    for (const Stop& row : table) {
        // Put back at the end of the row, so the next row meets one bad field and not two.
        const QString before = text(row.field);
        dialogs.clear();
        setText(row.field, QString::fromUtf8(row.text));
        download();
        EXPECT_EQ(dialogs.shown.size(), 1u) << row.field;
        // The row does not say whether its box is a notice or an error, so either list may hold
        // it; the size check above already rules out a second box.
        EXPECT_TRUE(dialogs.notices().contains(row.box) || dialogs.errors().contains(row.box)) << row.field;
        EXPECT_EQ(text("edtUpip"), QStringLiteral("192.168.1.200")) << row.field;
        EXPECT_EQ(text("edtAddress"), QStringLiteral("200")) << row.field;
        // Silence has to be waited for: each row spends up to 50 ms here.
        EXPECT_FALSE(peer.receive(50ms)) << row.field;
        setText(row.field, before);
    }
    // A download that failed at its port or its name leaves a line that says why; none says it was sent.
    const std::string record = readBytes(recordPath());
    // Looks for the sent mark as a whole column, commas included. readBytes gives a plain text for
    // a file that does not exist, so the search holds in that case too.
    EXPECT_EQ(record.find(",已发送,"), std::string::npos) << record;
}

TEST_F(Commissioning, WithTheBoxClearTheFieldsStayAsTheyWere)
{
    EXPECT_FALSE(control<QCheckBox>("chCountUp")->isChecked()) << "clear at start";
    // Two presses, because a count made after the first would change what the second one starts
    // from.
    for (int press = 0; press < 2; ++press) {
        download();
        EXPECT_EQ(onlyDatagram().size(), 41u);
    }
    EXPECT_EQ(dialogs.notices(), (QStringList { Completed, Completed }));
    EXPECT_EQ(text("edtUpip"), QStringLiteral("192.168.1.200"));
    EXPECT_EQ(text("edtAddress"), QStringLiteral("200"));
}

// --- The record ---

const std::string Bom = "\xEF\xBB\xBF";
// The 22 columns of a record line; the check's result and the MAC come last and are empty or
// partly empty in some lines.
const std::string Header = "时间,设备类型,当前设备IP,当前设备命令端口,更新后设备IP,服务器IP,网关地址,命令端口,"
                           "数据端口,服务器端口,设备地址,数据广播IP,组播IP,子网掩码,寻呼服务器IP,一键报警主机一地址,"
                           "一键报警主机二地址,收音组播IP,线路组播IP,命令,核对结果,MAC\r\n";
// The first 25 bytes of the command, the same for both downloads below. Each expected line adds 16
// more for its device type, which makes the 41 bytes of the datagram.
const std::string InitialHead = "48 C0 A8 01 C8 C0 A8 01 F8 C0 A8 01 01 1D 4C 1D 56 1D 60 C8 00 FF FF FF FF";

// The record with each line's time replaced by T, after checking its form.
std::string withoutTimes(const std::string& bytes)
{
    // A time counts only at the start of the text or after a line break, so one inside a field
    // would stay. The start matters for callers that pass just the appended part, which begins
    // with a time.
    static const std::regex time("(^|\r\n)\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,");
    // $1 puts back the line break that the match took in, or nothing at the start of the text.
    return std::regex_replace(bytes, time, "$1T,");
}

// The second download gives the same new address, so its check takes over from the first one's, whose line says so.
TEST_F(Commissioning, EachCompletedDownloadAddsItsLinesUnderOneHeader)
{
    // The peer's port differs from run to run, so the expected lines are built around it.
    const std::string port = std::to_string(peer.port());
    // A comma and quotes in one value force CSV quoting: 1,"2" has to come out as "1,""2""".
    setText("edtID1", QStringLiteral("1,\"2\"")); // not read by type 1, but recorded as typed
    download();
    // Takes the first datagram off the peer, so that the next call again finds exactly one.
    onlyDatagram();
    // The new type also resets edtID1: the second expected line has 0 where the first has the
    // typed text.
    chooseType(OneKeyAlarm);
    // 258 does not fit in one byte, so it shows the byte order: the second command ends in 02 01,
    // low byte first.
    setText("edtID2", QStringLiteral("258"));
    setText("edtRadio", QStringLiteral("a\"b"));
    download();
    onlyDatagram();

    EXPECT_EQ(dialogs.notices(), (QStringList { Completed, Completed }));
    const std::string first = "普通终端,127.0.0.1," + port
        + ",192.168.1.200,192.168.1.248,192.168.1.1,7500,7510,7520,200,255.255.255.255,224.0.1.48,"
          "255.255.255.0,192.168.1.248,\"1,\"\"2\"\"\",0,0.0.0.0,0.0.0.0,"
        + InitialHead + " E0 00 01 30 00 00 00 00 00 00 00 00 00 00 00 00,";
    const std::string second = "一键报警,127.0.0.1," + port
        + ",192.168.1.200,192.168.1.248,192.168.1.1,7500,7510,7520,200,255.255.255.255,224.0.1.48,"
          "255.255.255.0,192.168.1.248,0,258,\"a\"\"b\",0.0.0.0,"
        + InitialHead + " E0 00 01 30 FF FF FF 00 C0 A8 01 F8 00 00 02 01,";
    // The whole file is compared, so a second header or a line out of order fails. The second
    // check is still running and has no line yet.
    EXPECT_EQ(withoutTimes(readBytes(recordPath())),
        Bom + Header + "T," + first + "已发送,\r\n" + "T," + first + "核对被新的核对取代,\r\n" + "T," + second
            + "已发送,\r\n")
        << "the earlier check ends before the new download's line";
}

TEST_F(Commissioning, AnExistingRecordIsAppendedToAndKeepsItsBytes)
{
    const std::string before = Bom + Header + "earlier line,\"kept\"\r\n";
    // Has to be in place before the first download, which then finds a file and adds no header.
    writeBytes(recordPath(), before);
    download();
    onlyDatagram();
    const std::string after = readBytes(recordPath());
    // Must stop the test on failure: the next line cuts the text at the same place, and substr
    // throws when the file is shorter than that.
    ASSERT_EQ(after.substr(0, before.size()), before);
    EXPECT_TRUE(withoutTimes(after.substr(before.size())).starts_with("T,普通终端,127.0.0.1,"));
    // One line break in the added part means one line: no new header, and no result yet from the
    // check that is still running.
    EXPECT_EQ(std::count(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end(), '\n'), 1);
}

// A way to keep the record from being written, and the way to undo it.
struct RecordObstacle {
    std::string name;
    std::function<std::optional<std::string>(const QString& folder)> obstruct; // why not, where it cannot be made
    // Runs before the second download, which needs the way free again.
    std::function<void(const QString& folder)> clear;
};

using UnwritableRecord = CommissioningWith<RecordObstacle>;

// A record that cannot be written must not undo a download: the command goes out, the fields
// count, and the next press tries the file again.
TEST_P(UnwritableRecord, IsReportedAfterTheCompletionAndTriedAgainNextTime)
{
    const RecordObstacle& row = GetParam();
    countUp(true);
    {
        // Permission bits do not hold back a privileged user, so rights are dropped for this
        // block. It has to come before the obstacle and last until the download is over.
        const FilePermissionsApply asAnOperator;
        if (const std::optional<std::string> whyNot = row.obstruct(exeDir.path()))
            GTEST_SKIP() << *whyNot;
        download();
        // Undone before any ASSERT can leave the test, so that no folder stays behind read-only.
        row.clear(exeDir.path());
    }
    EXPECT_EQ(onlyDatagram().size(), 41u) << "the command was sent all the same";
    // Stops here on a wrong count, since the lines below index both notices.
    ASSERT_EQ(dialogs.notices().size(), 2);
    EXPECT_EQ(dialogs.notices()[0], Completed);
    const QString failure = dialogs.notices()[1];
    // The text up to the opening bracket is fixed; the reason inside the brackets comes from the
    // system and varies.
    const QString start
        = QStringLiteral("配置记录写入失败：") + QDir::toNativeSeparators(recordPath()) + QStringLiteral(" (");
    // With only the closing bracket after start, the length would be start.size() + 1; asking for
    // more than that demands a reason that is not empty.
    EXPECT_TRUE(failure.startsWith(start) && failure.endsWith(QLatin1Char(')')) && failure.size() > start.size() + 1)
        << failure.toStdString();
    EXPECT_EQ(text("edtUpip"), QStringLiteral("192.168.1.201")) << "the device was configured";

    dialogs.clear();
    download();
    onlyDatagram();
    EXPECT_EQ(dialogs.notices(), QStringList { Completed });
    // The first attempt left no file, so this download creates it and must write the byte order
    // mark and the header.
    EXPECT_TRUE(readBytes(recordPath()).starts_with(Bom + Header));
}

const std::vector<RecordObstacle> RecordObstacles = {
    RecordObstacle { "ReadOnlyFolder",
        []([[maybe_unused]] const QString& folder) -> std::optional<std::string> {
#ifdef _WIN32
            // A reason in place of nullopt turns this row into a skipped test.
            return "Windows has no folder that refuses new files by its permission bits";
#else
            // Without the write bit no file can be created in the folder, and the record does not
            // exist yet at this point.
            EXPECT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            return std::nullopt;
#endif
        },
        [](const QString& folder) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } },
    RecordObstacle { "FolderAtTheRecordsName",
        [](const QString& folder) -> std::optional<std::string> {
            // A folder cannot be opened as a file for writing, whatever the rights of the user, so
            // this obstacle works on every platform.
            EXPECT_TRUE(QDir(folder).mkdir(QStringLiteral("配置记录.csv")));
            return std::nullopt;
        },
        [](const QString& folder) { QDir(folder).rmdir(QStringLiteral("配置记录.csv")); } },
};

INSTANTIATE_TEST_SUITE_P(Obstacles, UnwritableRecord, testing::ValuesIn(RecordObstacles), rowName);

// Every download of a run fails alike: one box, then the line under the button says it each time. (A folder at the
// record's name refuses every thread; a read-only folder would not refuse the record's own thread while a test
// drops its rights on the window's thread only.)
TEST_F(Commissioning, AnUnwritableRecordIsABoxOnceARunAndThenTheLineUnderTheButton)
{
    // Stays in place for the whole test, so both downloads meet the same failure.
    ASSERT_TRUE(QDir(exeDir.path()).mkdir(QStringLiteral("配置记录.csv")));
    download();
    download();

    // Three and not four: completion, failure, completion.
    ASSERT_EQ(dialogs.notices().size(), 3);
    EXPECT_EQ(dialogs.notices()[0], Completed);
    EXPECT_TRUE(dialogs.notices()[1].startsWith(QStringLiteral("配置记录写入失败：")));
    EXPECT_EQ(dialogs.notices()[2], Completed) << "no second box";
    // The tooltip carries the whole line even where the label is too narrow for it. The leading
    // "；" in the expected text shows that the failure is added after the check's own text.
    const QString line = control<QLabel>("LbVerify")->toolTip();
    EXPECT_TRUE(line.contains(QStringLiteral("；配置记录写入失败：") + QDir::toNativeSeparators(recordPath())))
        << line.toStdString();
}

// --- The reach hint ---

constexpr net::LocalIpv4Address Office { 0xC0A8010A, 0xFFFFFF00, true }; // 192.168.1.10/24

TEST_F(Commissioning, TheReachHintFollowsTheDeviceAddressAsItIsTyped)
{
    // A change to this list has no effect until the page next looks at it, hence the switch to
    // another page and back.
    interfaces.addresses.push_back(Office);
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex); // looks at the interfaces now
    const auto* hint = control<QLabel>("LbReachHint");
    struct Typed {
        const char* text;
        bool shown;
    };
    const std::vector<Typed> table = { { "192.168.1.200", false }, { "192.168.2.200", true },
        { "192.168.1.255", false }, { "10.20.30.40", true }, { "255.255.255.255", false }, { "224.0.1.48", false },
        { "127.0.0.1", false }, { "localhost", false }, { "device.example", false }, { "", false } };
    for (const Typed& row : table) {
        setText("edtCurrIP", QString::fromUtf8(row.text));
        EXPECT_EQ(hint->isVisible(), row.shown) << row.text;
    }

    // Key by key: the hint comes and goes with the text so far.
    auto* edit = control<QLineEdit>("edtCurrIP");
    edit->clear();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("192.168.1.2"));
    EXPECT_FALSE(hint->isVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QStringLiteral("9.2"));
    EXPECT_EQ(edit->text(), QStringLiteral("192.168.9.2"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Commissioning, TheReachHintFollowsThePcsInterfacesWhileThePageIsOnView)
{
    const auto* hint = control<QLabel>("LbReachHint");
    setText("edtCurrIP", QStringLiteral("192.168.1.200"));
    ASSERT_TRUE(hint->isVisible()) << "only loopback at first";

    // Each wait ends at the page's next look at the interfaces, whenever its timer comes.
    interfaces.addresses.push_back({ 0xC0A8010A, 0xFFFFFF00, false });
    // Read after the list has changed, so the look that ends the wait is sure to have seen the
    // change.
    int looks = interfaces.lookedAt;
    ASSERT_TRUE(processEventsUntil([&] { return interfaces.lookedAt > looks; }, 10000));
    EXPECT_TRUE(hint->isVisible()) << "an interface that is down";
    // Changed in place: the same entry goes from down to up, so nothing but its state can explain
    // the new result.
    interfaces.addresses.back().up = true;
    looks = interfaces.lookedAt;
    ASSERT_TRUE(processEventsUntil([&] { return interfaces.lookedAt > looks; }, 10000));
    EXPECT_FALSE(hint->isVisible()) << "the interface came up";

    // Another page in front: the interfaces are not looked at.
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
    // Taken after the switch, so that a look made by the switch itself is not counted.
    const int lookedAt = interfaces.lookedAt;
    // The condition never holds, so events run for the full 2300 ms and a look in that time would
    // raise the count.
    processEventsUntil([] { return false; }, 2300);
    EXPECT_EQ(interfaces.lookedAt, lookedAt);
    // Removed while the page is hidden; the hint can return only if the page looks again when it
    // comes back.
    interfaces.addresses.pop_back();
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex);
    // No events run in between, so the look has to happen inside setCurrentIndex, and just once.
    EXPECT_EQ(interfaces.lookedAt, lookedAt + 1) << "at once when the page comes back";
    EXPECT_TRUE(hint->isVisible());
}

// --- Where the new controls stand ---

TEST_F(Commissioning, TheNewControlsLieInFreeSpaceOfThePageAtTheInitialSize)
{
    const auto* page = control<QWidget>("TabSheet1");
    ASSERT_TRUE(page->isVisible());
    for (const char* name : { "chCountUp", "LbReachHint", "LbVerify" }) {
        const auto* added = control<QWidget>(name);
        // The page's rect and a direct child's geometry share one coordinate system, so they can
        // be compared as they are.
        EXPECT_TRUE(page->rect().contains(added->geometry())) << name << " lies outside the page";
        EXPECT_GE(added->width(), added->sizeHint().width()) << name << " cuts its text";
        // Deeper children give their geometry relative to another parent, which could not be
        // compared here. Hidden children are found too, so a control may not lie under one that
        // shows for another device type.
        const QList<QWidget*> others = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QWidget* other : others) {
            if (other != added) {
                EXPECT_FALSE(added->geometry().intersects(other->geometry()))
                    << name << " covers " << other->objectName().toStdString();
            }
        }
    }
    EXPECT_TRUE(control<QWidget>("chCountUp")->isVisible());
}

TEST_F(Commissioning, TheBoxIsTheLastStopOfThePageInTheTabOrder)
{
    // With gpKR hidden, Tab from this field has to pass over its contents.
    control<QWidget>("edtNetIP")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("chCountUp")) << "gpKR hidden";

    chooseType(Kr9OnDemandTerminal);
    control<QWidget>("edtRadio")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("chCountUp")) << "after gpKR";
    // Enter acts as a step to the next field on this control, unlike Space, which Qt uses to
    // toggle a check box.
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_FALSE(control<QCheckBox>("chCountUp")->isChecked()) << "Enter moves on, it does not toggle";
    EXPECT_NE(focusedName(), QStringLiteral("chCountUp"));
}

// --- The form's own addresses, inside namespaces made for the test ---

#ifdef HAVE_NAMESPACE_RIG

using CommissioningInNamespaces = RigWindowTest;

TEST_F(CommissioningInNamespaces, ThreePressesConfigureThreeDevicesInARow)
{
    interfaces.addresses.clear(); // the hint shows, and must not stand in the way
    // Opened before the first press, so that no command arrives at a port without a listener.
    const int device = devicePeer(7500);
    connectOn();
    control<QCheckBox>("chCountUp")->setChecked(true);
    ASSERT_TRUE(control<QLabel>("LbReachHint")->isVisible());

    // One number serves as both last octet and device address, since the two fields start at 200
    // and count together.
    for (int unit = 200; unit <= 202; ++unit) {
        download();
        const auto received = NamespaceRig::receive(device, 2000);
        ASSERT_TRUE(received) << unit;
        // The destination stays the same: the new address counts up, the address of the current
        // device does not.
        EXPECT_EQ(received->destination, "192.168.1.200");
        ASSERT_EQ(received->bytes.size(), 41u);
        EXPECT_EQ(Bytes(received->bytes.begin() + 1, received->bytes.begin() + 5),
            (Bytes { 192, 168, 1, static_cast<std::uint8_t>(unit) }));
        // The device address is sent low byte first: 200 is 200 in byte 19 and 0 in byte 20.
        EXPECT_EQ(received->bytes[19] | (received->bytes[20] << 8), unit);
    }
    EXPECT_FALSE(NamespaceRig::receive(device, 100)) << "a fourth datagram";
    EXPECT_EQ(dialogs.notices(), (QStringList { Completed, Completed, Completed }));
    // The third count has already prepared a fourth device.
    EXPECT_EQ(control<QLineEdit>("edtUpip")->text(), QStringLiteral("192.168.1.203"));
    EXPECT_EQ(control<QLineEdit>("edtAddress")->text(), QStringLiteral("203"));
    const std::string record = readBytes(exeDir.filePath(QStringLiteral("配置记录.csv")));
    // The three new addresses differ, so no check takes over from another and adds a line of its
    // own.
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 4) << "a header and three lines";
    click("BitBtn2");
}

TEST_F(CommissioningInNamespaces, TheSystemsInterfacesAreThoseOfThePcsOwnNetwork)
{
    // Asks the system itself instead of the list the fixture fills, so the result depends on the
    // namespace the test runs in.
    const std::vector<net::LocalIpv4Address> addresses = gui::SystemInterfaces().ipv4Addresses();
    EXPECT_FALSE(net::OutsideLocalSubnets("192.168.1.200", addresses));
    EXPECT_FALSE(net::OutsideLocalSubnets("192.168.1.248", addresses));
    EXPECT_TRUE(net::OutsideLocalSubnets("192.168.2.200", addresses));
    EXPECT_TRUE(net::OutsideLocalSubnets("10.0.0.1", addresses));
}

#endif

} // namespace
