/*
 * Drives the window's server page through its widgets and checks what one click on the update
 * button shows, sends and writes. ServerPage connects the window and aims the command at a
 * loopback peer; a test then edits fields, presses, and compares the recorded boxes, the received
 * datagram, the status label and the bytes of IPSet.Ini. Two tables cover input that is refused
 * before the first confirmation and input that goes through. The remaining tests pin the order of
 * a click: two confirmations, the log prepared under a lock, the command sent, the log put in
 * place, the completion notice. They do so by cancelling, holding the lock, spoiling the port or
 * making the log unwritable, and by checking what is left behind.
 */
#include "core/files/FileLock.h"
#include "core/files/InPlaceBackup.h"
#include "core/files/IniFile.h"
#include "core/files/WholeFileWrite.h"
#include "core/text/GbkText.h"
#include "tests/core/files/OwnDataFolder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/LoopbackPeer.h"
#include "ui/PageIndex.h"
#include "ui/Translators.h"
#ifdef HAVE_NAMESPACE_RIG
#include "tests/ui/RigWindowTest.h"
#endif
#ifndef _WIN32
#include "tests/core/files/PipeWatchdog.h"
#endif
#include "protocol/ServerCommandTrailer.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RowNames.h"
#include "tests/support/ScopedMount.h"
#include "tests/ui/SystemErrorText.h"
#include "tests/ui/WindowTest.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Kind = RecordingDialogs::Kind;
using rows::PrintTo;

// What the initial texts send, before the trailer.
const Bytes InitialHead = { 0xD7, 0xC0, 0xA8, 0x01, 0xF8, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01 };

// Takes the head by value, so the shared InitialHead stays as it is. Five copies of the trailer
// byte follow the 13 head bytes, which makes a command of 18 bytes.
Bytes withTrailer(Bytes head)
{
    head.insert(head.end(), 5, protocol::ServerCommandTrailer);
    return head;
}

// Expects the literal's bytes to be UTF-8 already, so this source must be compiled with UTF-8 as
// the charset of its strings.
QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

// A box as "kind: text", so a failure prints readable text.
std::string box(Kind kind, const QString& text)
{
    // Whatever is not one of the first three kinds falls through to "save", so a new kind would be
    // printed under that name until it gets a branch here.
    const char* name = kind == Kind::Notice ? "notice"
        : kind == Kind::Confirm             ? "confirm"
        : kind == Kind::Error               ? "error"
                                            : "save";
    return std::string(name) + ": " + text.toStdString();
}

// Flattens the record in the order the boxes appeared. Comparing whole vectors therefore also
// fails on a missing, an extra or a swapped box, not just on a wrong text.
std::vector<std::string> shownBoxes(const RecordingDialogs& dialogs)
{
    std::vector<std::string> boxes;
    for (const RecordingDialogs::Shown& shown : dialogs.shown)
        boxes.push_back(box(shown.kind, shown.text));
    return boxes;
}

#ifdef _WIN32
// The system's own error numbers, taken from the Windows error codes here and from errno
// elsewhere. reasonOf() turns them into the text the notice must quote.
constexpr int AccessDenied = ERROR_ACCESS_DENIED;
constexpr int DiskFull = ERROR_DISK_FULL;
#else
constexpr int AccessDenied = EACCES;
constexpr int DiskFull = ENOSPC;
#endif

// Names no address, so it is the same for every accepted click and is not a member of ClickTexts.
const QString FirstConfirmation = QStringLiteral("确实需要立即更新服务器IP吗？请谨慎使用该功能！");
const QString SendFailedNotice = QStringLiteral("更新服务器IP错误！");

// What one accepted click shows and logs, exactly (UTF-8): the second confirmation, the completion
// notice, the status label and the log value.
struct ClickTexts {
    // Quotes the three addresses, so it differs with the edits.
    const char* secondConfirmation;
    // The \r inside it separates the advice from the addresses and must arrive in the box
    // unchanged.
    const char* completion;
    const char* status;
    // Kept in UTF-8 like the others; tests pass it through core::ToGbk before comparing it with
    // the file.
    const char* log;

    // The boxes of an update that went through, in order. Clicks that stop after the second
    // confirmation list their boxes themselves, because a different notice ends them.
    std::vector<std::string> boxes() const
    {
        return { box(Kind::Confirm, FirstConfirmation), box(Kind::Confirm, utf8(secondConfirmation)),
            box(Kind::Notice, utf8(completion)) };
    }
};

// What a click gives while the form still holds its initial texts. Tests that change only the port
// or the state of the files reuse it, since neither shows up in these texts.
const ClickTexts InitialTexts
    = { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
          "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动当"
          "前客户端软件！\rIP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
          "服务器网络配置:\n\n  服务器IP = 192.168.1.248\n\n  子网掩码 = 255.255.255.0\n\n  默认网关 = 192.168.1.1\n\n "
          "网络连接 = 本地连接",
          "  服务器IP=192.168.1.248  子网掩码=255.255.255.0  默认网关=192.168.1.1 网络连接=本地连接" };

// The window connected, its server page on view, and the command aimed at a loopback peer.
class ServerPage : public WindowTest
{
protected:
    // Runs anew for each test and each table row. The peer is a member, so it exists before this
    // body and its port can be asked for here.
    ServerPage()
    {
        connectOn();
        control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
        setText("edtIPCurr", QStringLiteral("127.0.0.1"));
        setText("edtServicePort", QString::number(peer.port()));
    }

    // Applies the edits in the order listed. This function hides the driver's own type(), so the
    // call has to name WindowDriver.
    void type(const std::vector<Edit>& edits)
    {
        for (const Edit& edit : edits)
            WindowDriver::type(edit);
    }

    // Tests read the boxes, the label and the file right after this, so the click has to run the
    // whole update before it returns. With no answers queued in the dialogs, both confirmations
    // count as accepted.
    void press() { click("sbUpdateIP"); }
    bool buttonEnabled() const { return control<QPushButton>("sbUpdateIP")->isEnabled(); }
    std::string status() const { return control<QLabel>("LbMess")->text().toStdString(); }
    QString iniPath() const { return exeDir.filePath(QStringLiteral("IPSet.Ini")); }
    // The boxes of a completed update, then the default error display's "Unable to write to" for IPSet.Ini.
    std::vector<std::string> initialBoxesThenWriteError() const
    {
        std::vector<std::string> boxes = InitialTexts.boxes();
        // The message shows the path with the platform's separators, backslashes on Windows, so
        // the expected text needs the same conversion.
        const QString path = QDir::toNativeSeparators(iniPath());
        boxes.push_back(box(Kind::Error, QStringLiteral("Unable to write to ") + path + QLatin1Char('.')));
        return boxes;
    }

    // Gives nullopt when no datagram comes in time. The two seconds are only an upper limit for a
    // command that is expected; checks that expect silence wait their timeout out in full and so
    // pass 50 ms.
    std::optional<Bytes> received(std::chrono::milliseconds timeout = 2s)
    {
        const std::optional<LoopbackPeer::Datagram> datagram = peer.receive(timeout);
        if (!datagram)
            return std::nullopt;
        // The command has to leave through the window's own UDP socket, not through a second one.
        // The check is not fatal, so the bytes are still returned and compared.
        EXPECT_EQ(datagram->senderPort, window->udpServer().localPort());
        return datagram->bytes;
    }

    // Fits only tests that begin without IPSet.Ini and with an empty status label. Tests that put
    // a log or a label text there first compare with those values themselves.
    void expectNothingSentOrWritten()
    {
        EXPECT_FALSE(received(50ms)) << "a datagram went out";
        EXPECT_EQ(status(), "");
        EXPECT_FALSE(QFileInfo::exists(iniPath()));
        EXPECT_TRUE(buttonEnabled());
    }

    // What the folder of IPSet.Ini holds, the lock file left out where a click made it: it stays once made.
    QStringList exeDirEntries(const QStringList& before = {}) const
    {
        // Hidden and system entries are asked for so that a leftover work file cannot escape the
        // comparison; on Unix, QDir::System is also what brings pipes into the list.
        QStringList entries
            = QDir(exeDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // For example, the list before a click is IPSet.Ini alone; afterwards the folder holds
        // IPSet.Ini and IPSet.Ini.lock. The first list lacks the lock file, so it is dropped from
        // the second and the two compare equal.
        if (!before.contains(QStringLiteral("IPSet.Ini.lock")))
            entries.removeOne(QStringLiteral("IPSet.Ini.lock"));
        return entries;
    }

    LoopbackPeer peer;
    OwnDataFolder dataFolder;
};

// Spells the expected texts out instead of using InitialTexts, so a change to that shared constant
// cannot quietly change what this test demands.
TEST_F(ServerPage, InitialTextsSendTheCommandShowAndLogIt)
{
    press();

    EXPECT_EQ(received(), withTrailer(InitialHead));
    EXPECT_EQ(shownBoxes(dialogs),
        (std::vector<std::string> {
            box(Kind::Confirm, utf8("确实需要立即更新服务器IP吗？请谨慎使用该功能！")),
            box(Kind::Confirm,
                utf8("请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.248 子网掩码=255.255.255.0 "
                     "默认网关=192.168.1.1")),
            box(Kind::Notice,
                utf8("更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，"
                     "同时也重新启动当前客户端软件！\rIP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1")),
        }));
    EXPECT_EQ(status(),
        std::string("服务器网络配置:\n\n  服务器IP = 192.168.1.248\n\n  子网掩码 = 255.255.255.0\n\n"
                    "  默认网关 = 192.168.1.1\n\n 网络连接 = 本地连接"));
    // "[UpdateLog]", then "Log=" and the log text in GBK:
    // "  服务器IP=192.168.1.248  子网掩码=255.255.255.0  默认网关=192.168.1.1 网络连接=本地连接".
    EXPECT_EQ(readBytes(iniPath()),
        "[UpdateLog]\r\n"
        "Log=  \xB7\xFE\xCE\xF1\xC6\xF7IP=192.168.1.248  \xD7\xD3\xCD\xF8\xD1\xDA\xC2\xEB=255.255.255.0  "
        "\xC4\xAC\xC8\xCF\xCD\xF8\xB9\xD8=192.168.1.1 "
        "\xCD\xF8\xC2\xE7\xC1\xAC\xBD\xD3=\xB1\xBE\xB5\xD8\xC1\xAC\xBD\xD3\r\n");
    // A command that went out locks the button; the steps below show that the lock outlasts the
    // connection.
    EXPECT_FALSE(buttonEnabled());

    click("BitBtn2");
    connectOn();
    EXPECT_FALSE(buttonEnabled()) << "a reconnect must not allow a second server command";
    // The boxes of the first click are still recorded, so they have to go before an empty record
    // can prove that the second press did nothing.
    dialogs.clear();
    press();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(received(50ms));
}

struct RefusedCase {
    const char* name;
    std::vector<Edit> edits;
    // Notice for the page's own rules, Error for a field that does not convert to an integer.
    Kind kind;
    // The whole text of the box. A conversion error quotes the field exactly as typed, blanks
    // included, as in '12 '.
    const char* text;
};

class ServerPageRefuses : public ServerPage, public testing::WithParamInterface<RefusedCase>
{
};

// Exactly one box may appear. As no confirmation is among the boxes, this also proves that the
// input is checked before the user is asked anything.
TEST_P(ServerPageRefuses, ShowsTheFirstFaultAndChangesNothing)
{
    const RefusedCase& row = GetParam();
    type(row.edits);
    press();
    EXPECT_EQ(shownBoxes(dialogs), std::vector<std::string> { box(row.kind, utf8(row.text)) });
    expectNothingSentOrWritten();
}

// The first fault ends the click, so rows with two faults pin the order: address before mask, mask
// before gateway, address before connection name. Within a group the fields are converted and
// range-checked one at a time: -1 in the first field is reported before abc in the second, and abc
// in the first before 999 in the second. The all-equal rules compare numbers, not text, so 0, 00,
// 000 and -0 together count as all zero.
const std::vector<RefusedCase> RefusedCases = {
    // Every empty check of a group runs before its range checks.
    { "AddressEmptyBeforeRange", { { "edtIp1", "300" }, { "edtIp4", "" } }, Kind::Notice,
        "无效IP设置，IP段不允许为空！" },
    { "AddressBeforeMask", { { "MarkIP1", "" }, { "edtIp2", "" } }, Kind::Notice, "无效IP设置，IP段不允许为空！" },
    { "AddressTooLarge", { { "edtIp3", "256" } }, Kind::Notice, "无效IP设置，IP段不允许大于255！" },
    { "AddressBelowZero", { { "edtIp2", "-1" } }, Kind::Notice, "无效IP设置，IP段不允许小于0！" },
    { "AddressOutOfRangeStopsBeforeLaterFields", { { "edtIp1", "-1" }, { "edtIp2", "abc" } }, Kind::Notice,
        "无效IP设置，IP段不允许小于0！" },
    { "AddressNotAnIntegerBeforeLaterRange", { { "edtIp1", "abc" }, { "edtIp2", "999" } }, Kind::Error,
        "'abc' is not a valid integer value." },
    { "AddressBlanksAreNotEmpty", { { "edtIp2", "  " } }, Kind::Error, "'  ' is not a valid integer value." },
    { "AddressTrailingBlank", { { "edtIp4", "12 " } }, Kind::Error, "'12 ' is not a valid integer value." },
    { "AddressAllZero", { { "edtIp1", "0" }, { "edtIp2", "00" }, { "edtIp3", "000" }, { "edtIp4", "-0" } },
        Kind::Notice, "无效IP设置，IP段不允许全为0！" },
    { "AddressAll255", { { "edtIp1", "255" }, { "edtIp2", "255" }, { "edtIp3", "255" }, { "edtIp4", "255" } },
        Kind::Notice, "无效IP设置，IP段不允许全为255！" },
    { "MaskEmptyWhileGatewayEmptyToo", { { "MarkIP2", "" }, { "GateWayIP1", "" } }, Kind::Notice,
        "无效子网掩码设置，IP段不允许为空！" },
    { "MaskTooLarge", { { "MarkIP4", "999" } }, Kind::Notice, "无效子网掩码设置，IP段不允许大于255！" },
    { "MaskBelowZero", { { "MarkIP1", "-9" } }, Kind::Notice, "无效子网掩码设置，IP段不允许小于0！" },
    { "MaskNotAnInteger", { { "MarkIP3", "1x" } }, Kind::Error, "'1x' is not a valid integer value." },
    { "MaskAllZero", { { "MarkIP1", "0" }, { "MarkIP2", "0" }, { "MarkIP3", "0" }, { "MarkIP4", "0" } }, Kind::Notice,
        "无效子网掩码设置，IP段不允许全为0！" },
    { "MaskAll255", { { "MarkIP4", "255" } }, Kind::Notice, "无效子网掩码设置，IP段不允许全为255！" },
    { "GatewayEmpty", { { "GateWayIP4", "" } }, Kind::Notice, "无效默认网关IP设置，IP段不允许为空！" },
    { "GatewayTooLarge", { { "GateWayIP1", "300" } }, Kind::Notice, "无效默认网关IP设置，IP段不允许大于255！" },
    { "GatewayBelowZero", { { "GateWayIP3", "-1" } }, Kind::Notice, "无效默认网关IP设置，IP段不允许小于0！" },
    { "GatewayAllZero", { { "GateWayIP1", "0" }, { "GateWayIP2", "0" }, { "GateWayIP3", "0" }, { "GateWayIP4", "0" } },
        Kind::Notice, "无效默认网关IP设置，IP段不允许全为0！" },
    { "GatewayAll255",
        { { "GateWayIP1", "255" }, { "GateWayIP2", "255" }, { "GateWayIP3", "255" }, { "GateWayIP4", "255" } },
        Kind::Notice, "无效默认网关IP设置，IP段不允许全为255！" },
    { "ConnectionNameEmpty", { { "cmbNetName", "" } }, Kind::Notice, "连接名称不允许为空！" },
    { "ConnectionNameOutsideGbk", { { "cmbNetName", "站点™①Ω" } }, Kind::Notice, "连接名称含有无法记录的字符！" },
    { "ConnectionNameWithAnEmoji", { { "cmbNetName", "本地连接\xF0\x9F\x98\x80" } }, Kind::Notice,
        "连接名称含有无法记录的字符！" },
    { "ConnectionNameOutsideGbkAfterAFaultyAddress", { { "edtIp1", "" }, { "cmbNetName", "站点™" } }, Kind::Notice,
        "无效IP设置，IP段不允许为空！" },
    // Pasted, it would otherwise add a section and a second Log key to the file.
    { "ConnectionNameWithCrLf", { { "cmbNetName", "A\r\n[UpdateLog]\nLog=X" } }, Kind::Notice,
        "连接名称不允许包含换行！" },
    { "ConnectionNameWithALoneCr", { { "cmbNetName", "本地\r连接" } }, Kind::Notice, "连接名称不允许包含换行！" },
    { "ConnectionNameWithALoneLf", { { "cmbNetName", "本地连接\n" } }, Kind::Notice, "连接名称不允许包含换行！" },
};

// The last argument names each test after its row, so row names must be unique and hold only
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, ServerPageRefuses, testing::ValuesIn(RefusedCases), rows::rowName);

struct AcceptedCase {
    const char* name;
    std::vector<Edit> edits;
    // The bytes before the trailer. They carry the numeric values, while the texts below carry the
    // characters typed.
    Bytes head;
    ClickTexts texts;
};

class ServerPageAccepts : public ServerPage, public testing::WithParamInterface<AcceptedCase>
{
};

// One click is compared in all its results, so a row fails if the command and the texts disagree
// about the same field.
TEST_P(ServerPageAccepts, SendsTheOctetsAndShowsTheTextsAsTyped)
{
    const AcceptedCase& row = GetParam();
    type(row.edits);
    press();
    EXPECT_EQ(received(), withTrailer(row.head));
    EXPECT_EQ(shownBoxes(dialogs), row.texts.boxes());
    EXPECT_EQ(status(), row.texts.status);
    // The file did not exist before, so its whole content is known: the section, the one key and a
    // closing CRLF, with the value in GBK.
    EXPECT_EQ(readBytes(iniPath()), "[UpdateLog]\r\nLog=" + core::ToGbk(utf8(row.texts.log)).toStdString() + "\r\n");
    EXPECT_FALSE(buttonEnabled());
}

const std::vector<AcceptedCase> AcceptedCases = {
    { "MaskWithHoles", { { "MarkIP1", "255" }, { "MarkIP2", "0" }, { "MarkIP3", "255" }, { "MarkIP4", "0" } },
        { 0xD7, 0xC0, 0xA8, 0x01, 0xF8, 0xFF, 0x00, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01 },
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.248 子网掩码=255.0.255.0 默认网关=192.168.1.1",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=192.168.1.248 子网掩码=255.0.255.0 默认网关=192.168.1.1",
            "服务器网络配置:\n\n  服务器IP = 192.168.1.248\n\n  子网掩码 = 255.0.255.0\n\n  默认网关 = 192.168.1.1\n\n "
            "网络连接 = 本地连接",
            "  服务器IP=192.168.1.248  子网掩码=255.0.255.0  默认网关=192.168.1.1 网络连接=本地连接" } },
    { "LeadingBlankTrimmedFromTheText", { { "edtIp4", " 12" } },
        { 0xD7, 0xC0, 0xA8, 0x01, 0x0C, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x01 },
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.12 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=192.168.1.12 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "服务器网络配置:\n\n  服务器IP = 192.168.1.12\n\n  子网掩码 = 255.255.255.0\n\n  默认网关 = "
            "192.168.1.1\n\n 网络连接 = 本地连接",
            "  服务器IP=192.168.1.12  子网掩码=255.255.255.0  默认网关=192.168.1.1 网络连接=本地连接" } },
    { "LeadingZerosShownAsTyped", { { "edtIp3", "010" }, { "GateWayIP4", "00" } },
        { 0xD7, 0xC0, 0xA8, 0x0A, 0xF8, 0xFF, 0xFF, 0xFF, 0x00, 0xC0, 0xA8, 0x01, 0x00 },
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.010.248 子网掩码=255.255.255.0 默认网关=192.168.1.00",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=192.168.010.248 子网掩码=255.255.255.0 默认网关=192.168.1.00",
            "服务器网络配置:\n\n  服务器IP = 192.168.010.248\n\n  子网掩码 = 255.255.255.0\n\n  默认网关 = "
            "192.168.1.00\n\n 网络连接 = 本地连接",
            "  服务器IP=192.168.010.248  子网掩码=255.255.255.0  默认网关=192.168.1.00 网络连接=本地连接" } },
    { "ExtremeOctetsWhenNotAllEqual", { { "edtIp1", "0" }, { "MarkIP4", "254" }, { "GateWayIP1", "255" } },
        { 0xD7, 0x00, 0xA8, 0x01, 0xF8, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xA8, 0x01, 0x01 },
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=0.168.1.248 子网掩码=255.255.255.254 默认网关=255.168.1.1",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=0.168.1.248 子网掩码=255.255.255.254 默认网关=255.168.1.1",
            "服务器网络配置:\n\n  服务器IP = 0.168.1.248\n\n  子网掩码 = 255.255.255.254\n\n  默认网关 = "
            "255.168.1.1\n\n 网络连接 = 本地连接",
            "  服务器IP=0.168.1.248  子网掩码=255.255.255.254  默认网关=255.168.1.1 网络连接=本地连接" } },
    { "ConnectionNameOfBlanksKeptUnchanged", { { "cmbNetName", "  " } }, InitialHead,
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "服务器网络配置:\n\n  服务器IP = 192.168.1.248\n\n  子网掩码 = 255.255.255.0\n\n  默认网关 = "
            "192.168.1.1\n\n 网络连接 =   ",
            "  服务器IP=192.168.1.248  子网掩码=255.255.255.0  默认网关=192.168.1.1 网络连接=  " } },
    { "ConnectionNameFromTheList", { { "cmbNetName", "本地连接 2" } }, InitialHead,
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "服务器网络配置:\n\n  服务器IP = 192.168.1.248\n\n  子网掩码 = 255.255.255.0\n\n  默认网关 = "
            "192.168.1.1\n\n 网络连接 = 本地连接 2",
            "  服务器IP=192.168.1.248  子网掩码=255.255.255.0  默认网关=192.168.1.1 网络连接=本地连接 2" } },
    // Symbols that GBK does hold pass.
    { "ConnectionNameWithGbkSymbols", { { "cmbNetName", "连接①Ω" } }, InitialHead,
        { "请再次确认，确实需要立即更新服务器IP吗？ IP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "更新服务器地址完成，请记住当前修改后的服务器IP，并且等候1分钟，然后关闭服务器主机重启系统，同时也重新启动"
            "当前客户端软件！\rIP=192.168.1.248 子网掩码=255.255.255.0 默认网关=192.168.1.1",
            "服务器网络配置:\n\n  服务器IP = 192.168.1.248\n\n  子网掩码 = 255.255.255.0\n\n  默认网关 = "
            "192.168.1.1\n\n 网络连接 = 连接①Ω",
            "  服务器IP=192.168.1.248  子网掩码=255.255.255.0  默认网关=192.168.1.1 网络连接=连接①Ω" } },
};

INSTANTIATE_TEST_SUITE_P(Cases, ServerPageAccepts, testing::ValuesIn(AcceptedCases), rows::rowName);

// In English the boxes and the page's notice say it in English; IPSet.Ini's log is read by other programs and
// stays Chinese.
TEST_F(ServerPage, InEnglishShowsEnglishAndLogsChinese)
{
    // The vector owns the translators and has to live through the press. A QTranslator takes
    // itself out of the application when destroyed, so later tests see Chinese again.
    const std::vector<std::unique_ptr<QTranslator>> translators = gui::InstallTranslators(gui::Language::English);
    press();

    EXPECT_EQ(received(), withTrailer(InitialHead));
    const QString addresses = utf8("IP=192.168.1.248 Subnet mask=255.255.255.0 Default gateway=192.168.1.1");
    const std::vector<std::string> boxes {
        box(Kind::Confirm, utf8("Really update the server IP now? Use this with care!")),
        box(Kind::Confirm, utf8("Please confirm again: really update the server IP now? ") + addresses),
        box(Kind::Notice,
            utf8("Server address updated. Note the new server IP, wait 1 minute, then shut down and restart the server "
                 "host, and restart this client software too!\r")
                + addresses),
    };
    EXPECT_EQ(shownBoxes(dialogs), boxes);
    // The connection name is the user's data, not a text of the page, so it stays as entered
    // within the English label.
    EXPECT_EQ(status(),
        std::string("Server network settings:\n\n  Server IP = 192.168.1.248\n\n  Subnet mask = 255.255.255.0\n\n"
                    "  Default gateway = 192.168.1.1\n\n Connection = 本地连接"));
    EXPECT_EQ(readBytes(iniPath()), "[UpdateLog]\r\nLog=" + core::ToGbk(utf8(InitialTexts.log)).toStdString() + "\r\n");
}

TEST_F(ServerPage, CancelAtEitherConfirmationSendsAndWritesNothing)
{
    for (const std::size_t confirmations : { 1u, 2u }) {
        dialogs.clear();
        // Queues one answer for each confirmation, the last being the refusal. For 1 the queue is
        // {false}; for 2 it is {true, false}.
        dialogs.confirmAnswers.assign(confirmations - 1, true);
        dialogs.confirmAnswers.push_back(false);
        press();
        EXPECT_EQ(dialogs.texts(Kind::Confirm).size(), confirmations);
        EXPECT_EQ(dialogs.shown.size(), confirmations) << "a box after the cancelled confirmation";
        // Both rounds use the same window, so this also shows that the first cancel left the page
        // ready for another click.
        expectNothingSentOrWritten();
    }
}

TEST_F(ServerPage, EnterOnTheUpdateButtonMovesTheFocusOnAndPressesNothing)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        // The key moves the focus on to MarkIP1, so each round has to put it back on the button
        // first.
        control<QWidget>("sbUpdateIP")->setFocus();
        QTest::keyClick(focused(), key);
        EXPECT_EQ(focusedName(), QStringLiteral("MarkIP1")) << key;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    expectNothingSentOrWritten();
}

TEST_F(ServerPage, ExistingLogFileKeepsEverythingButTheLogValue)
{
    // Section and key are in lower case here, so they must be found regardless of case. The GBK
    // bytes of Adapter and the comments have to survive byte for byte.
    const std::string head = "; kept by the installer\r\n[Network]\r\nAdapter=\xB1\xBE\xB5\xD8\xC1\xAC\xBD\xD3\r\n\r\n"
                             "[updatelog]\r\n; the last change\r\nWhen=today\r\nlog=";
    // The same key in another section must not be touched, nor the blanks around an equals sign,
    // nor the last line's bare LF among CRLF lines.
    const std::string tail = "\r\nWho = installer\r\n\r\n[Other]\r\nLog=keep\n";
    writeBytes(iniPath(), head + "old value" + tail);
    press();
    ASSERT_TRUE(received());
    EXPECT_EQ(readBytes(iniPath()), head + core::ToGbk(utf8(InitialTexts.log)).toStdString() + tail);
}

// The log was prepared before the send: what was prepared goes, and the old log stays as it was.
TEST_F(ServerPage, SendFailureSaysSoAndLeavesThePageAsItWas)
{
    const std::string before = "[UpdateLog]\r\nLog=earlier\r\n";
    writeBytes(iniPath(), before);
    // Listed before the first click, so a prepared file that a failed send left behind would show
    // up as an extra entry.
    const QStringList entries = exeDirEntries();
    // With a text in the label, a page that clears it on failure can be told from one that leaves
    // it alone.
    control<QLabel>("LbMess")->setText(QStringLiteral("earlier"));
    // A port text that is no integer, and ports the system refuses to send to (65536 is port 0).
    for (const char* port : { "75x0", "0", "65536" }) {
        dialogs.clear();
        setText("edtServicePort", utf8(port));
        press();
        EXPECT_EQ(shownBoxes(dialogs),
            (std::vector<std::string> { box(Kind::Confirm, FirstConfirmation),
                box(Kind::Confirm, utf8(InitialTexts.secondConfirmation)), box(Kind::Notice, SendFailedNotice) }))
            << port;
        // The next round needs the button too: were it disabled here, the following press would
        // show no boxes at all.
        EXPECT_TRUE(buttonEnabled()) << port;
        EXPECT_EQ(status(), "earlier") << port;
        EXPECT_EQ(readBytes(iniPath()), before) << port;
        EXPECT_EQ(exeDirEntries(entries), entries) << port;
        EXPECT_FALSE(received(50ms)) << port;
    }

    // The button stayed usable: a click with a good port goes through.
    dialogs.clear();
    setText("edtServicePort", QString::number(peer.port()));
    press();
    EXPECT_EQ(received(), withTrailer(InitialHead));
    EXPECT_EQ(shownBoxes(dialogs), InitialTexts.boxes());
    EXPECT_FALSE(buttonEnabled());
}

// Another copy of the tool is played by a lock of the test's own on IPSet.Ini's lock file.
TEST_F(ServerPage, AnotherCopyWritingTheLogStopsTheUpdateBeforeTheSend)
{
    const std::string before = "[UpdateLog]\r\nLog=earlier\r\n";
    writeBytes(iniPath(), before);
    {
        core::FileLock otherCopy(iniPath() + QStringLiteral(".lock"), core::FileLock::Opening::CreateIfMissing);
        // Fatal, because without the lock in hand the click would simply go through and the checks
        // below would say nothing.
        ASSERT_EQ(otherCopy.tryLock(), core::FileLock::Outcome::Held);
        press();
    }
    // Both confirmations appear first, so the lock is tried only after the user has agreed, and
    // still ahead of the send.
    EXPECT_EQ(shownBoxes(dialogs),
        (std::vector<std::string> { box(Kind::Confirm, FirstConfirmation),
            box(Kind::Confirm, utf8(InitialTexts.secondConfirmation)),
            box(Kind::Notice, utf8("IPSet.Ini 正被另一个程序使用，请稍后再试。服务器IP未更新。")) }));
    EXPECT_FALSE(received(50ms)) << "a datagram went out";
    EXPECT_EQ(status(), "");
    EXPECT_EQ(readBytes(iniPath()), before);
    EXPECT_TRUE(buttonEnabled());

    // The block above has ended and released the lock, so the same window can now complete the
    // update without being reopened.
    dialogs.clear();
    press();
    EXPECT_EQ(received(), withTrailer(InitialHead)) << "once the other copy is done";
}

// The log's last step follows the send at once: when the completion notice shows, the log is in place and the
// other copies of the tool are free to write the file again.
TEST_F(ServerPage, TheLogIsInPlaceWhenTheCompletionNoticeShows)
{
    const std::string before = "[UpdateLog]\r\nLog=earlier\r\n";
    writeBytes(iniPath(), before);
    std::vector<std::string> logWhileShown;
    std::vector<core::FileLock::Outcome> otherCopyWhileShown;
    // Called from inside press() while each box is open, which is the only moment to see the state
    // between two steps of a click.
    dialogs.whileShown = [&] {
        logWhileShown.push_back(readBytes(iniPath()));
        // Local to the callback, so it is released before the box closes. Held any longer, it
        // would keep the page itself from the log after the second confirmation.
        core::FileLock otherCopy(iniPath() + QStringLiteral(".lock"), core::FileLock::Opening::CreateIfMissing);
        otherCopyWhileShown.push_back(otherCopy.tryLock());
    };
    press();
    // The callback refers to locals of this test, so it is taken out before they go.
    dialogs.whileShown = nullptr;
    EXPECT_EQ(received(), withTrailer(InitialHead));
    const std::string logged = "[UpdateLog]\r\nLog=" + core::ToGbk(utf8(InitialTexts.log)).toStdString() + "\r\n";
    // The two confirmations, then the completion notice.
    EXPECT_EQ(logWhileShown, (std::vector<std::string> { before, before, logged }));
    using Outcome = core::FileLock::Outcome;
    // Free at both confirmations, so no other copy is kept waiting while the user decides, and
    // free again by the time of the notice.
    EXPECT_EQ(otherCopyWhileShown, (std::vector<Outcome> { Outcome::Held, Outcome::Held, Outcome::Held }));
}

// A send that fails after the log was prepared in place: the file was never touched, and its old bytes go from
// where they waited.
TEST_F(ServerPage, SendFailureAfterALogPreparedInPlaceLeavesNothingOfIt)
{
    const std::string before = "[UpdateLog]\r\nLog=earlier\r\n";
    writeBytes(iniPath(), before);
    // Without the right to create a file beside IPSet.Ini, the page has to prepare a write over
    // the existing file instead of a replacement for it.
    const ReadOnlyFolder readOnly(exeDir.path());
    if (!readOnly.refuses())
        GTEST_SKIP() << "this system lets the test write into a read-only folder (as Wine run as root does)";
    // This text fails only at the send, after the log has been prepared, which is the stage under
    // test.
    setText("edtServicePort", QStringLiteral("75x0"));
    press();
    EXPECT_EQ(dialogs.notices(), QStringList { SendFailedNotice });
    EXPECT_EQ(readBytes(iniPath()), before);
    EXPECT_EQ(exeDirEntries(), QStringList { QStringLiteral("IPSet.Ini") });
    // Asks InPlaceBackup itself for the place of the old bytes, so the check follows if that place
    // changes.
    EXPECT_FALSE(QFileInfo::exists(core::InPlaceBackup(iniPath()).path()));
}

// The last step, the rename, is refused after the send: the server has moved, and the failure is told after the
// completion notice, with the old log kept.
TEST_F(ServerPage, ALastStepThatFailsAfterTheSendShowsTheWriteErrorAfterTheNotice)
{
    // A bind mount needs an existing file to cover, so an empty IPSet.Ini is made first.
    writeBytes(iniPath(), "");
    // Declared before the mount, so the mount is undone before the folder with its source file is
    // removed.
    QTemporaryDir elsewhere;
    const QString old = elsewhere.filePath(QStringLiteral("old"));
    const std::string before = "[UpdateLog]\r\nLog=earlier\r\n";
    writeBytes(old, before);
    std::string whyNot;
    // While a file is mounted over IPSet.Ini, Linux refuses to rename another onto that name. The
    // folder still takes new files, so the preparation succeeds and only the last step fails.
    const std::unique_ptr<ScopedMount> mount
        = ScopedMount::bind(QFile::encodeName(old).toStdString(), QFile::encodeName(iniPath()).toStdString(), whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const QStringList entries = exeDirEntries();
    press();
    EXPECT_EQ(received(), withTrailer(InitialHead));
    EXPECT_EQ(shownBoxes(dialogs), initialBoxesThenWriteError());
    // The label and the locked button are those of a success, because the command did go out and
    // must not be sent twice.
    EXPECT_EQ(status(), InitialTexts.status);
    EXPECT_FALSE(buttonEnabled());
    // Read through the mount, so these are the bytes of the file behind it.
    EXPECT_EQ(readBytes(iniPath()), before);
    EXPECT_EQ(exeDirEntries(entries), entries) << "the prepared file stayed";
}

#ifndef _WIN32
// The folder takes no new file, so the log is written in place; the last such write was ended by a kill after its
// new bytes were over the old ones.
TEST_F(ServerPage, ALogWriteInPlaceCutShortIsUndoneAndSaidAtTheNextUpdate)
{
    // The old value is longer than either text written over it, so any of its bytes left at the
    // end would fail the last comparison.
    const std::string before = "[UpdateLog]\r\nLog=" + std::string(300, 'o') + "\r\n";
    writeBytes(iniPath(), before);
    // This constant hides the class of the same name within the test. The execute bits stay so
    // that files inside can still be opened; the missing write bits are what forbid new ones.
    constexpr QFile::Permissions ReadOnlyFolder = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser;
    ASSERT_TRUE(QFile::setPermissions(exeDir.path(), ReadOnlyFolder));
    // Runs on every way out, a failed ASSERT included, so the folder can be cleaned up afterwards.
    const auto writableAgain
        = qScopeGuard([&] { QFile::setPermissions(exeDir.path(), ReadOnlyFolder | QFile::WriteOwner); });
    {
        const FilePermissionsApply asAnOperator;
        // The exception leaves the write at the point where a kill would, with none of its later
        // steps done.
        core::StopAfterInPlaceBytes = [] { throw std::runtime_error("killed"); };
        EXPECT_THROW(core::IniFile(iniPath()).WriteString(
                         QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("cut")),
            std::runtime_error);
        // Taken out before the press, or the page's own write would be cut short as well.
        core::StopAfterInPlaceBytes = nullptr;
        // Proves that the file really was left damaged; otherwise there would be nothing for the
        // next update to undo.
        ASSERT_NE(readBytes(iniPath()), before);
        press();
    }
    EXPECT_EQ(received(), withTrailer(InitialHead));
    std::vector<std::string> boxes = InitialTexts.boxes();
    // The word about the restored content comes as a fourth box, after the completion notice, and
    // does not stop the update.
    boxes.push_back(box(
        Kind::Notice, QStringLiteral("上次写入 %1 未完成，已恢复原内容。").arg(QDir::toNativeSeparators(iniPath()))));
    EXPECT_EQ(shownBoxes(dialogs), boxes);
    EXPECT_EQ(readBytes(iniPath()), "[UpdateLog]\r\nLog=" + core::ToGbk(utf8(InitialTexts.log)).toStdString() + "\r\n");
}
#endif

// Declared ahead because the row type takes the fixture by reference while the fixture is itself
// parameterised with the row type.
class ServerPageLogFile;

// The log of the move must be writable before the server moves: whatever stops its first step stops the move.
struct UnwritableLogCase {
    const char* name;
    // Puts the obstacle in place; a text when this system cannot.
    std::function<std::optional<std::string>(ServerPageLogFile&)> arrange;
    // The system's reason, or the tool's own.
    QString reason;
    const char* pipe = nullptr; // the name of a pipe the page must not wait on
};

// The helpers are public, and iniPath is made so, because the rows call them from lambdas outside
// the class. Each helper answers nullopt once its obstacle stands, or the reason to skip the row.
class ServerPageLogFile : public ServerPage, public testing::WithParamInterface<UnwritableLogCase>
{
public:
    using ServerPage::iniPath;
    static constexpr const char* WritesAnyway = "this system lets the test write where it may not (as Wine run as root "
                                                "does)";

    std::optional<std::string> makeReadOnly(const QString& path)
    {
        writeBytes(path, path == iniPath() ? "[UpdateLog]\r\nLog=earlier\r\n" : "");
        QFile::setPermissions(path, QFile::ReadOwner);
        // Tries whether the permission really holds, as some accounts may write regardless. Append
        // mode leaves the content alone if the file does open.
        QFile probe(path);
        if (probe.open(QIODevice::Append))
            return WritesAnyway;
        return std::nullopt;
    }
    std::optional<std::string> makeFolderReadOnly()
    {
        // Kept in a member, so the folder stays read-only after this helper returns and through
        // the press.
        readOnlyFolder.emplace(exeDir.path());
        if (!readOnlyFolder->refuses())
            return WritesAnyway;
        return std::nullopt;
    }
    // Four pages, three of them taken by the log: the longer log cannot be added.
    std::optional<std::string> fillTheDisk()
    {
        std::string whyNot;
        // Mounted before the log is written, since a mount hides whatever the folder held until
        // then.
        mount = ScopedMount::tmpfs(QFile::encodeName(exeDir.path()).toStdString(), 4 * 4096, whyNot);
        if (!mount)
            return whyNot;
        // The file is 12,250 bytes, just under the 12,288 of three pages. The new value has 88
        // bytes in place of the 3 of "old", giving 12,335 bytes, which need four pages while only
        // one is free.
        writeBytes(iniPath(), "[Other]\r\nA=" + std::string(12'215, 'x') + "\r\n[UpdateLog]\r\nLog=old\r\n");
        return std::nullopt;
    }
    // Turns a plain success flag into the answer that arrange has to give.
    std::optional<std::string> made(bool done) { return done ? std::nullopt : std::optional<std::string>("not made"); }
    QString lockPath() const { return iniPath() + QStringLiteral(".lock"); }
    QString elsewhere() const { return otherFolder.filePath(QStringLiteral("elsewhere")); }

    // The write protection and the mount must be gone before the base class gives up the folder. A
    // row sets at most one of them, and resetting an empty one does nothing.
    ~ServerPageLogFile() override
    {
        readOnlyFolder.reset();
        mount.reset();
    }

    const FilePermissionsApply asAnOperator;
    QTemporaryDir otherFolder;
    std::optional<ReadOnlyFolder> readOnlyFolder;
    std::unique_ptr<ScopedMount> mount;
};

// Where the file is no regular one it is not read, so the test waits on no pipe either.
std::string bytesOf(const QString& path)
{
    // isFile() follows links, so links are ruled out separately. A missing file gives the same
    // marker as a folder or a pipe, so a log created by the click would still show as a
    // difference.
    const QFileInfo file(path);
    return file.isFile() && !file.isSymLink() ? readBytes(path) : "<no regular file>";
}

TEST_P(ServerPageLogFile, ThatCannotBeWrittenStopsTheUpdateBeforeTheSend)
{
    // Written before the obstacle is arranged, because one row links the lock file's name to it.
    writeBytes(elsewhere(), "keep");
    if (const std::optional<std::string> whyNot = GetParam().arrange(*this))
        GTEST_SKIP() << *whyNot;
#ifndef _WIN32
    std::optional<PipeWatchdog> watchdog;
    // Has to stand before the press: opening a pipe can block until its other end is opened, and
    // the click would then not return by itself.
    if (GetParam().pipe)
        watchdog.emplace(exeDir.filePath(QString::fromLatin1(GetParam().pipe)));
#endif
    // Taken with the obstacle already in place, so the obstacle itself is part of what must stay
    // unchanged.
    const QStringList before = exeDirEntries();
    const std::string bytes = bytesOf(iniPath());
    press();
#ifndef _WIN32
    if (watchdog) {
        EXPECT_FALSE(watchdog->fired()) << "the page waited on the pipe";
    }
#endif
    EXPECT_EQ(shownBoxes(dialogs),
        (std::vector<std::string> { box(Kind::Confirm, FirstConfirmation),
            box(Kind::Confirm, utf8(InitialTexts.secondConfirmation)),
            box(Kind::Notice,
                QStringLiteral("IPSet.Ini 无法写入：") + GetParam().reason + QStringLiteral("。服务器IP未更新。")) }));
    // Guards the joint between the reason and the rest of the sentence: a reason that kept its own
    // full stop would give two in a row.
    EXPECT_FALSE(dialogs.notices().join(QString()).contains(QStringLiteral("。。")));
    EXPECT_FALSE(received(50ms)) << "the command went out";
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(buttonEnabled());
    EXPECT_EQ(bytesOf(iniPath()), bytes);
    EXPECT_EQ(exeDirEntries(before), before);
    // For the row with a link at the lock's name this shows that the page did not write through
    // the link.
    EXPECT_EQ(readBytes(elsewhere()), "keep");
}

// A reason that ends in a full stop of its own (as Windows' do) gives it up to the sentence's.
QString reasonOf(int code)
{
    QString reason = SystemErrorText(code);
    // Both forms of the stop are tried because the system's text may be in Chinese or in English.
    // One character goes: "Access is denied." becomes "Access is denied".
    if (reason.endsWith(QStringLiteral("。")) || reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

// Permission and disk rows expect the system's own words, the rows with a folder, link or pipe the
// tool's. A read-only folder is an obstacle only while the log is missing, since a new file cannot
// be made there. In the pipe rows, the last member must name the very file that arrange creates.
const std::vector<UnwritableLogCase> UnwritableLogCases = {
    { "ReadOnlyLog", [](ServerPageLogFile& test) { return test.makeReadOnly(test.iniPath()); },
        reasonOf(AccessDenied) },
    { "MissingLogInAReadOnlyFolder", [](ServerPageLogFile& test) { return test.makeFolderReadOnly(); },
        reasonOf(AccessDenied) },
    { "FolderAtTheLogsName", [](ServerPageLogFile& test) { return test.made(QDir().mkdir(test.iniPath())); },
        QStringLiteral("IPSet.Ini 不是普通文件") },
    { "FolderAtTheLocksName", [](ServerPageLogFile& test) { return test.made(QDir().mkdir(test.lockPath())); },
        QStringLiteral("IPSet.Ini.lock 不是普通文件") },
    { "ReadOnlyLockFile", [](ServerPageLogFile& test) { return test.makeReadOnly(test.lockPath()); },
        reasonOf(AccessDenied) },
    { "FullDisk", [](ServerPageLogFile& test) { return test.fillTheDisk(); }, reasonOf(DiskFull) },
#ifndef _WIN32
    { "LinkAtTheLocksName",
        [](ServerPageLogFile& test) { return test.made(QFile::link(test.elsewhere(), test.lockPath())); },
        QStringLiteral("IPSet.Ini.lock 不是普通文件") },
    { "PipeAtTheLogsName", [](ServerPageLogFile& test) { return test.made(makePipe(test.iniPath())); },
        QStringLiteral("IPSet.Ini 不是普通文件"), "IPSet.Ini" },
    { "PipeAtTheLocksName", [](ServerPageLogFile& test) { return test.made(makePipe(test.lockPath())); },
        QStringLiteral("IPSet.Ini.lock 不是普通文件"), "IPSet.Ini.lock" },
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, ServerPageLogFile, testing::ValuesIn(UnwritableLogCases), rows::rowName);

// A folder that takes no new file still has an existing log written in place.
TEST_F(ServerPage, ExistingLogInAReadOnlyFolderIsWrittenInPlace)
{
    // The file must exist beforehand: that is the whole difference from the
    // MissingLogInAReadOnlyFolder row, where the update is stopped.
    writeBytes(iniPath(), "[UpdateLog]\r\nLog=earlier\r\n");
    const ReadOnlyFolder readOnly(exeDir.path());
    if (!readOnly.refuses())
        GTEST_SKIP() << "this system lets the test write into a read-only folder (as Wine run as root does)";
    press();
    EXPECT_EQ(received(), withTrailer(InitialHead));
    EXPECT_EQ(shownBoxes(dialogs), InitialTexts.boxes());
    EXPECT_EQ(readBytes(iniPath()), "[UpdateLog]\r\nLog=" + core::ToGbk(utf8(InitialTexts.log)).toStdString() + "\r\n");
}

#ifdef HAVE_NAMESPACE_RIG
// The form's own addresses, untouched, inside namespaces of the test's own.
using ServerPageInNamespaces = RigWindowTest;

// Built on the rig's fixture instead of ServerPage, so it connects and opens the page itself and
// leaves the address and port fields alone.
TEST_F(ServerPageInNamespaces, InitialTextsReachTheServerAtItsCurrentAddress)
{
    // Opened before the click so that the datagram finds a listener.
    const int server = devicePeer(7550);
    connectOn();
    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
    click("sbUpdateIP");

    const std::optional<NamespaceRig::Received> received = NamespaceRig::receive(server, 2000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->bytes, withTrailer(InitialHead));
    // The peer listens on all the device's addresses, so receiving alone would not prove the
    // target; the destination has to be compared as well.
    EXPECT_EQ(received->destination, "192.168.1.248");
    EXPECT_EQ(shownBoxes(dialogs), InitialTexts.boxes());
    EXPECT_EQ(control<QLabel>("LbMess")->text().toStdString(), InitialTexts.status);
    EXPECT_EQ(readBytes(exeDir.filePath(QStringLiteral("IPSet.Ini"))),
        "[UpdateLog]\r\nLog=" + core::ToGbk(utf8(InitialTexts.log)).toStdString() + "\r\n");
    EXPECT_FALSE(control<QPushButton>("sbUpdateIP")->isEnabled());
    click("BitBtn2");
}
#endif

} // namespace
