#include "tests/support/DeviceTypeName.h"
#include "tests/ui/DevicePageFixture.h"
#include "ui/PageIndex.h"
#ifdef HAVE_NAMESPACE_RIG
#include "tests/ui/RigWindowTest.h"
#endif
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#include "tests/ui/WindowTest.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using enum protocol::DeviceType;
using rows::PrintTo;
using rows::rowName;
using Bytes = std::vector<std::uint8_t>;

// Hex digit pairs; spaces only group them for the reader.
Bytes hexBytes(const std::string& text)
{
    // The spaces go first, so a group may have any length: "0300 0000" becomes 03 00 00 00.
    std::string digits;
    for (const char c : text)
        if (c != ' ')
            digits += c;
    Bytes bytes;
    // Comparing i + 1 with the size, rather than i with size() - 1, keeps an empty text from
    // wrapping round to a huge bound. A lone last digit is ignored, so "1D4" gives just 1D. A pair
    // that does not begin with a number makes std::stoi throw.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Bytes 0 to 24 with the page's initial texts: code, new IP, server IP, gateway, command, data and
// server ports, device address, data-broadcast IP.
const std::string InitialHead = "48 C0A801C8 C0A801F8 C0A80101 1D4C 1D56 1D60 C800 FFFFFFFF";

// --- The whole command, byte for byte ---

struct CommandCase {
    std::string name;
    std::optional<protocol::DeviceType> type; // nothing: no type chosen since connecting
    // Typed after the type is chosen, since choosing one puts edtID1 and edtID2 back to 0 and may
    // replace edtGroupIP.
    std::vector<Edit> edits;
    // Hex for hexBytes: the 25 bytes of InitialHead and a tail of 16 bytes that depends on the
    // type.
    std::string command;
};

using CommandThroughThePage = DevicePageWith<CommandCase>;

// The whole datagram is compared, so a field that slips by one byte or is written in the other
// byte order shows up at once. The ports go high byte first, 7500 as 1D 4C, while the device
// address and the alarm host numbers go low byte first, 200 as C8 00.
TEST_P(CommandThroughThePage, ReachesThePeerOnceForEachPress)
{
    const CommandCase& row = GetParam();
    if (row.type)
        chooseType(*row.type);
    for (const Edit& edit : row.edits)
        type(edit);
    // The second press must give the same bytes and the same single notice, which shows that a
    // download leaves the form's texts and the socket usable. Clearing dialogs inside the loop
    // keeps the first notice out of the second comparison.
    for (int press = 1; press <= 2; ++press) {
        dialogs.clear();
        download();
        // onlyDatagram also fails when a second datagram follows within 100 ms, so a command sent
        // twice by one press is caught here and not mistaken for the next press.
        EXPECT_EQ(onlyDatagram(), hexBytes(row.command)) << "press " << press;
        EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") });
        EXPECT_TRUE(dialogs.errors().isEmpty());
    }
}

// The tails show how the last 16 bytes are divided. For the alarm type they are three groups of
// four bytes less one pair: 4 + 4 + 4 for edtGroupIP, edtYM and edtCallIp, then 2 + 2 for the host
// numbers, where 258 is 0x0102 and goes out as 02 01. The zone switch turns the text "3" into 03
// 00 followed by zeros, and Kr9OnDemandTerminal begins its tail with the mask instead of the group
// address.
INSTANTIATE_TEST_SUITE_P(InitialTexts, CommandThroughThePage,
    testing::Values(CommandCase { "Type1BeforeAnyTypeChange", std::nullopt, {},
                        InitialHead + " E0000130 00000000 00000000 0000 0000" },
        CommandCase { "AlarmHosts", OneKeyAlarm, { { "edtID1", "1" }, { "edtID2", "258" } },
            InitialHead + " E0000130 FFFFFF00 C0A801F8 0100 0201" },
        CommandCase { "ZoneSwitch", ZoneSwitch, { { "edtGroupIP", "3" } },
            InitialHead + " 0300 0000 00000000 00000000 0000 0000" },
        CommandCase { "OnDemand", Kr9OnDemandTerminal, {}, InitialHead + " FFFFFF00 C0A801F8 00000000 0000 0000" }),
    rowName);

// --- The ten tests: the first failing one names its field, takes the focus and nothing is sent ---

struct FaultCase {
    std::string name;
    std::optional<protocol::DeviceType> type; // nothing: no type chosen since connecting
    // Its field serves twice: it receives the faulty text and is the one expected to hold the
    // focus afterwards.
    Edit edit;
    // UTF-8 text of the one notice expected, compared in full, punctuation and inner spaces
    // included.
    const char* message;
};

using FailedTest = DevicePageWith<FaultCase>;

TEST_P(FailedTest, NamesTheFieldFocusesItAndSendsNothing)
{
    const FaultCase& row = GetParam();
    if (row.type)
        chooseType(*row.type);
    type(row.edit);
    // Typing may itself leave the focus in the edited field. Parking it in edtAddress, which no
    // row edits, means the focus check below passes only if the download moved it.
    control<QWidget>("edtAddress")->setFocus();
    download();
    EXPECT_EQ(dialogs.notices(), QStringList { QString::fromUtf8(row.message) });
    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(focusedName(), QString::fromLatin1(row.edit.field));
    // Waits 100 ms for a datagram, so a command that goes out although the notice was shown still
    // fails the row.
    EXPECT_TRUE(nothingSent());
}

const char* const Sixteen = "192.168.100.2001";
// Destinations that fail a test hold an empty label, so that even a page that let them through
// would have the resolver refuse them before asking any server.

INSTANTIATE_TEST_SUITE_P(EachRowAndMessage, FailedTest,
    testing::Values(FaultCase { "CurrentIpEmpty", std::nullopt, { "edtCurrIP", "" }, "当前设备IP不能为空！" },
        FaultCase { "CurrentIpSixCharacters", std::nullopt, { "edtCurrIP", "1..2.3" }, "不合规则的非法当前设备IP！" },
        FaultCase { "CurrentIpSixteenCharacters", AudioMatrix, { "edtCurrIP", "1..2.3.4.5.6.7.8" },
            "不合规则的非法当前设备IP！" },
        FaultCase { "NewIpEmpty", std::nullopt, { "edtUpip", "" }, "更新后设备IP不能为空！" },
        FaultCase {
            "NewIpSixSpacesIsNotEmpty", NetworkAmplifier, { "edtUpip", "      " }, "不合规则的非法更新后设备IP！" },
        FaultCase { "ServerIpEmpty", ZoneSwitch, { "ectServerIP", "" }, "服务器IP不能为空！" },
        FaultCase { "ServerIpSixteenCharacters", std::nullopt, { "ectServerIP", Sixteen }, "不合规则的非法服务器IP！" },
        FaultCase { "GatewayEmpty", PowerSequencer, { "edtNetIP", "" }, "网关地址不能为空！" },
        FaultCase {
            "GatewaySpacesCounted", std::nullopt, { "edtNetIP", "1.2.3.4          " }, "不合规则的非法网关地址！" },
        FaultCase { "DataBroadcastEmpty", Kr9OnDemandTerminal, { "edtGPIP", "" }, "数据广播IP不能为空！" },
        FaultCase {
            "DataBroadcastSixCharacters", OnDemandTerminal, { "edtGPIP", "1.2.3." }, "不合规则的非法数据广播IP！" },
        FaultCase { "GroupIpEmptyPaging", PagingStation, { "edtGroupIP", "" }, "组播IP不能为空！" },
        FaultCase {
            "GroupIpSixCharactersFireMatrix", FireMatrix, { "edtGroupIP", "1.2.3." }, "不合规则的非法组播IP！" },
        FaultCase {
            "GroupIpSixteenCharactersRadio", NetworkRadio, { "edtGroupIP", Sixteen }, "不合规则的非法组播IP！" },
        FaultCase { "GroupIpEmptyCd", NetworkCd, { "edtGroupIP", "" }, "组播IP不能为空！" },
        FaultCase { "AlarmHostOneEmpty", OneKeyAlarm, { "edtYM", "" }, "报警主机一IP：不能为空！" },
        FaultCase { "AlarmHostOneSixCharacters", OneKeyAlarm, { "edtYM", "1.2.3." }, "不合规则的非法报警主机一IP：" },
        FaultCase { "PagingMaskEmpty", PagingStation, { "edtYM", "" }, "子网掩码：不能为空！" },
        FaultCase { "PagingMaskSixteenCharacters", PagingStation, { "edtYM", Sixteen }, "不合规则的非法子网掩码：" },
        FaultCase { "OnDemandMaskEmpty", Kr9OnDemandTerminal, { "edtYM", "" }, "子网掩码：不能为空！" },
        FaultCase {
            "OnDemandMaskSixCharacters", Kr9OnDemandTerminal, { "edtYM", "1.2.3." }, "不合规则的非法子网掩码：" },
        FaultCase { "AlarmHostTwoEmpty", OneKeyAlarm, { "edtCallIp", "" }, "报警主机二IP：不能为空！" },
        FaultCase {
            "AlarmHostTwoSixCharacters", OneKeyAlarm, { "edtCallIp", "1.2.3." }, "不合规则的非法报警主机二IP：" },
        FaultCase { "PagingServerEmpty", PagingStation, { "edtCallIp", "" }, "寻呼服务器IP：不能为空！" },
        FaultCase {
            "PagingServerSixCharacters", PagingStation, { "edtCallIp", "1.2.3." }, "不合规则的非法寻呼服务器IP：" },
        FaultCase { "OnDemandServerEmpty", Kr9OnDemandTerminal, { "edtCallIp", "" }, "点播服务器IP：不能为空！" },
        FaultCase { "OnDemandServerSixteenCharacters", Kr9OnDemandTerminal, { "edtCallIp", Sixteen },
            "不合规则的非法点播服务器IP：" },
        FaultCase { "RadioEmpty", Kr9OnDemandTerminal, { "edtRadio", "" }, "收音组播IP 不能为空！" },
        FaultCase { "RadioSixCharacters", Kr9OnDemandTerminal, { "edtRadio", "0.0.0." }, "不合规则的非法的收音组播IP" },
        FaultCase { "LineInEmpty", Kr9OnDemandTerminal, { "edtAux", "" }, "线路组播IP 不能为空！" },
        FaultCase { "LineInSixteenCharacters", Kr9OnDemandTerminal, { "edtAux", "0.0.0.0         " },
            "不合规则的非法的线路组播IP" }),
    rowName);

// Every tested field emptied at once: the tests report in their fixed order, one per press, and
// fields the type does not test never stop the download.
TEST_F(DevicePage, TestsRunInTheirOrderAndOnlyForTheirTypes)
{
    struct OrderCase {
        protocol::DeviceType type;
        std::vector<Edit> tested; // in the order the page tests them, with a text that passes
        // Emptied as well, but expected to raise no notice for this type.
        std::vector<const char*> untested;
    };
    // Of the optional fields, the paging station tests edtGroupIP and ignores edtRadio and edtAux,
    // and Kr9OnDemandTerminal does the reverse. The text for edtCurrIP has to be the loopback
    // address, because the last press of a row really sends.
    const std::vector<OrderCase> table = {
        { PagingStation,
            { { "edtCurrIP", "127.0.0.1" }, { "edtUpip", "192.168.1.200" }, { "ectServerIP", "192.168.1.248" },
                { "edtNetIP", "192.168.1.1" }, { "edtGPIP", "255.255.255.255" }, { "edtGroupIP", "224.0.1.48" },
                { "edtYM", "255.255.255.0" }, { "edtCallIp", "192.168.1.248" } },
            { "edtRadio", "edtAux" } },
        { Kr9OnDemandTerminal,
            { { "edtCurrIP", "127.0.0.1" }, { "edtUpip", "192.168.1.200" }, { "ectServerIP", "192.168.1.248" },
                { "edtNetIP", "192.168.1.1" }, { "edtGPIP", "255.255.255.255" }, { "edtYM", "255.255.255.0" },
                { "edtCallIp", "192.168.1.248" }, { "edtRadio", "0.0.0.0" }, { "edtAux", "0.0.0.0" } },
            { "edtGroupIP" } },
    };
    for (const OrderCase& row : table) {
        chooseType(row.type);
        for (const Edit& edit : row.tested)
            setText(edit.field, QString());
        for (const char* field : row.untested)
            setText(field, QString());
        // Each press reports the first field that is still empty, and filling that field lets the
        // next press get one field further. With eight fields for the paging station, eight
        // presses are refused and the ninth sends. A test run out of turn would focus a different
        // field than the one the loop has reached.
        for (const Edit& edit : row.tested) {
            dialogs.clear();
            download();
            // Has to stop the test on failure, since front() below must not be called on an empty
            // list.
            ASSERT_EQ(dialogs.notices().size(), 1) << row.type << " " << edit.field;
            // Only the common ending is compared, as the start names the field and the full
            // wording is checked row by row in FailedTest.
            EXPECT_TRUE(dialogs.notices().front().endsWith(QStringLiteral("不能为空！"))) << edit.field;
            EXPECT_EQ(focusedName(), QString::fromLatin1(edit.field)) << row.type;
            EXPECT_TRUE(nothingSent());
            type(edit);
        }
        dialogs.clear();
        // The tested fields are now filled and the untested ones still empty, so a full-length
        // command shows that the empty ones neither stop the download nor shorten it.
        download();
        EXPECT_EQ(onlyDatagram().size(), 41u) << row.type;
        EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") });
        for (const char* field : row.untested)
            setText(field, QStringLiteral("0.0.0.0"));
    }
}

// --- Texts that pass the tests, and how they are sent ---

struct PassCase {
    std::string name;
    std::optional<protocol::DeviceType> type; // nothing: no type chosen since connecting
    Edit edit;
    // Counted from the first byte of the command: 1 is the new IP, 13 the command port, 19 the
    // device address, 25 the start of the part that depends on the type.
    std::size_t offset;
    // Hex of the bytes expected at offset. Its length decides how many are compared, and the rest
    // of the command is left to CommandThroughThePage.
    std::string bytes;
};

using PassingText = DevicePageWith<PassCase>;

TEST_P(PassingText, IsSentTrimmedAndCutToItsField)
{
    const PassCase& row = GetParam();
    if (row.type)
        chooseType(*row.type);
    type(row.edit);
    download();
    const Bytes sent = onlyDatagram();
    const Bytes expected = hexBytes(row.bytes);
    // Guards the slice below: with no datagram the vector is empty, and iterators advanced beyond
    // its end are undefined behaviour. The furthest row reads bytes 37 to 40, which just fits.
    ASSERT_EQ(sent.size(), 41u);
    EXPECT_EQ(Bytes(sent.begin() + static_cast<std::ptrdiff_t>(row.offset),
                  sent.begin() + static_cast<std::ptrdiff_t>(row.offset + expected.size())),
        expected);
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") });
}

INSTANTIATE_TEST_SUITE_P(BoundsSpacesAndUntestedFields, PassingText,
    testing::Values(PassCase { "SevenCharacters", std::nullopt, { "edtUpip", "0.0.0.0" }, 1, "00000000" },
        PassCase { "FifteenCharacters", ChannelTerminal, { "ectServerIP", "255.255.255.254" }, 5, "FFFFFFFE" },
        PassCase { "FifteenWithSpacesAround", std::nullopt, { "edtNetIP", "   10.0.0.1    " }, 9, "0A000001" },
        PassCase { "LeadingSpace", Kr9OnDemandTerminal, { "edtAux", " 1.2.3.4" }, 37, "01020304" },
        PassCase { "GroupAddress", NetworkCd, { "edtGroupIP", "239.1.2.3" }, 25, "EF010203" },
        PassCase { "ZoneSwitchNumberIsNotLengthTested", ZoneSwitch, { "edtGroupIP", "513" }, 25, "01020000" },
        PassCase {
            "HiddenGroupAddressOfType1IsSentUntested", OrdinaryTerminal, { "edtGroupIP", "1.2.3.4" }, 25, "01020304" },
        PassCase { "OnDemandReadsNoGroupAddress", Kr9OnDemandTerminal, { "edtGroupIP", "" }, 25, "FFFFFF00" },
        PassCase { "Type1ReadsNoMask", std::nullopt, { "edtYM", "" }, 29, "00000000" },
        PassCase { "PagingReadsNoAlarmHostAddress", PagingStation, { "edtID1", "abc" }, 37, "00000000" },
        PassCase { "SixteenBitFieldKeepsItsLowBits", std::nullopt, { "edtOrder", "65536" }, 13, "0000" },
        PassCase { "NumberWithLeadingSpaces", std::nullopt, { "edtAddress", "  256" }, 19, "0001" }),
    rowName);

// --- A conversion error while building: default error display, nothing sent, focus kept ---

struct BuildErrorCase {
    std::string name;
    std::optional<protocol::DeviceType> type; // nothing: no type chosen since connecting
    Edit edit;
    // Quotes the text just as it was typed, so the trailing space of '200 ' is part of the
    // expected message.
    const char* error;
};

using BuildError = DevicePageWith<BuildErrorCase>;

// These texts get past the field tests and fail only when they are turned into numbers. The
// message then arrives through errors() and not notices(), and unlike a failed field test it does
// not move the focus, which is why the focus is placed in edtUpip, a field no row edits, before
// the press.
TEST_P(BuildError, GoesToTheDefaultErrorDisplayAndNothingIsSent)
{
    const BuildErrorCase& row = GetParam();
    if (row.type)
        chooseType(*row.type);
    type(row.edit);
    control<QWidget>("edtUpip")->setFocus();
    download();
    EXPECT_EQ(dialogs.errors(), QStringList { QString::fromUtf8(row.error) });
    EXPECT_TRUE(dialogs.notices().isEmpty());
    EXPECT_EQ(focusedName(), QStringLiteral("edtUpip"));
    EXPECT_TRUE(nothingSent());
}

// Spaces are treated unevenly: "200 " is refused here, while "  256" with leading spaces is
// accepted in PassingText. edtGroupIP gets here empty for the alarm type because its emptiness
// test does not apply to that type, and "1.2" fails for the zone switch because there the field
// holds a whole number.
INSTANTIATE_TEST_SUITE_P(UntestedFields, BuildError,
    testing::Values(
        BuildErrorCase { "CommandPort", std::nullopt, { "edtOrder", "abc" }, "'abc' is not a valid integer value." },
        BuildErrorCase {
            "TrailingSpaceInANumber", std::nullopt, { "edtAddress", "200 " }, "'200 ' is not a valid integer value." },
        BuildErrorCase { "AlarmHostMaskEmpty", OneKeyAlarm, { "edtGroupIP", "" }, "'' is not a valid integer value." },
        BuildErrorCase { "AlarmHostAddress", OneKeyAlarm, { "edtID2", "x" }, "'x' is not a valid integer value." },
        BuildErrorCase {
            "ZoneSwitchNumber", ZoneSwitch, { "edtGroupIP", "1.2" }, "'1.2' is not a valid integer value." }),
    rowName);

// --- The protected send ---

// The button never takes the focus: F5 presses it from the keyboard, wherever the focus is, and only while the
// button itself could be pressed.
TEST_F(DevicePage, F5DownloadsWhileTheButtonCanBePressed)
{
    EXPECT_TRUE(control<QWidget>("SpeedButton1")->toolTip().contains(QStringLiteral("F5")));
    control<QLineEdit>("edtAddress")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    settle();
    EXPECT_EQ(onlyDatagram().size(), 41u);
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") });

    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::ServerPageIndex);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    settle();
    EXPECT_TRUE(nothingSent()) << "the device page is not on view";

    control<QTabWidget>("PageControl1")->setCurrentIndex(gui::DevicePageIndex);
    click("BitBtn2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    settle();
    EXPECT_TRUE(nothingSent()) << "locked";
}

TEST_F(DevicePage, APortOrHostThatFailsReportsTheDownloadErrorAndSendsNothing)
{
    // An empty label makes the resolver refuse the name before asking any server.
    const std::vector<Edit> table
        = { { "edtCurrPort", "abc" }, { "edtCurrPort", "7500 " }, { "edtCurrIP", "1..2.3.4" } };
    for (const Edit& edit : table) {
        // Kept so that each row has a single fault. Without putting it back, the bad port of the
        // first row would still be there when the host is tried, and the last row would pass for
        // the wrong reason.
        const QString before = control<QLineEdit>(edit.field)->text();
        dialogs.clear();
        type(edit);
        download();
        // A failure at this stage is reported as a notice with its own wording, not through the
        // error display that conversion errors use while the command is built.
        EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数错误！") }) << edit.text;
        EXPECT_TRUE(dialogs.errors().isEmpty());
        EXPECT_TRUE(nothingSent());
        setText(edit.field, before);
    }
}

// The address field is tested for length only, so a host name of nine characters such as
// "LocalHost" passes and is resolved, whatever its case. A port above 65535 keeps its low 16 bits:
// with the peer on 40000, typing 105536 still reaches it.
TEST_F(DevicePage, TheDestinationIsTakenAsTyped)
{
    struct Destination {
        QString host;
        QString port;
    };
    const QString port = QString::number(peer.port());
    const std::vector<Destination> table = { { QStringLiteral("LocalHost"), port },
        { QStringLiteral("localhost"), port }, { QStringLiteral("127.0.0.1"), QString::number(peer.port() + 65536) } };
    for (const Destination& row : table) {
        dialogs.clear();
        setText("edtCurrIP", row.host);
        setText("edtCurrPort", row.port);
        download();
        EXPECT_EQ(onlyDatagram().size(), 41u) << row.host.toStdString() << ":" << row.port.toStdString();
        EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") });
    }
}

// --- The type change ---

struct TypeLayout {
    std::string name;
    protocol::DeviceType type;
    // These four flags say which widgets are to show for the type; groupIp covers both the label
    // and its edit field.
    bool gb1;
    bool gb2;
    bool gpKR;
    bool groupIp;
    // Empty for the types that hide the label, so the alarm type's caption must be cleared and not
    // just hidden.
    const char* groupCaption;
    const char* ymCaption; // after the alarm type, whose captions stay where a type sets none
    const char* callCaption;
};

using TypeChange = DevicePageWith<TypeLayout>;

TEST_P(TypeChange, ShowsAndRelabelsTheFieldsOfTheType)
{
    const TypeLayout& row = GetParam();
    // Every row starts from the alarm type, which gives the three labels known captions. A caption
    // the next type does not set can then be told from one it does.
    chooseType(OneKeyAlarm);
    const char* const labels[] = { "Lbl_GroupIP", "Lbl_YM", "Lbl_CallServerIP" };
    std::vector<int> rightEdges;
    // Right edges are noted before the change, because a new caption has another width and the
    // label must grow to the left to stay beside its field.
    for (const char* label : labels)
        rightEdges.push_back(control<QLabel>(label)->geometry().right());
    setText("edtID1", QStringLiteral("9"));
    setText("edtID2", QStringLiteral("65"));
    // Hidden by hand, and the two numbers set away from 0, so that the checks below can succeed
    // only if the type change shows the button and resets the numbers.
    control<QWidget>("SpeedButton1")->hide();

    chooseType(row.type);

    EXPECT_EQ(window->currentDeviceType(), row.type);
    EXPECT_FALSE(control<QWidget>("SpeedButton1")->isHidden());
    // isHidden() tells whether the widget itself was hidden, while isVisible() would also depend
    // on its parents being on screen.
    EXPECT_EQ(control<QWidget>("gb1")->isHidden(), !row.gb1);
    EXPECT_EQ(control<QWidget>("gb2")->isHidden(), !row.gb2);
    EXPECT_EQ(control<QWidget>("gpKR")->isHidden(), !row.gpKR);
    EXPECT_EQ(control<QWidget>("Lbl_GroupIP")->isHidden(), !row.groupIp);
    EXPECT_EQ(control<QWidget>("edtGroupIP")->isHidden(), !row.groupIp);
    EXPECT_EQ(control<QLabel>("Lbl_GroupIP")->text(), QString::fromUtf8(row.groupCaption));
    EXPECT_EQ(control<QLabel>("Lbl_YM")->text(), QString::fromUtf8(row.ymCaption));
    EXPECT_EQ(control<QLabel>("Lbl_CallServerIP")->text(), QString::fromUtf8(row.callCaption));
    EXPECT_EQ(control<QLineEdit>("edtID1")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>("edtID2")->text(), QStringLiteral("0"));
    // The zone switch puts its own number in this field; the other types keep the initial group
    // address.
    EXPECT_EQ(control<QLineEdit>("edtGroupIP")->text(),
        row.type == ZoneSwitch ? QStringLiteral("0") : QStringLiteral("224.0.1.48"));
    // The right edge must stay put and the width must cover the size hint, so a longer caption is
    // neither pushed over its field nor cut off.
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        const auto* label = control<QLabel>(labels[i]);
        EXPECT_EQ(label->geometry().right(), rightEdges[i]) << labels[i];
        EXPECT_GE(label->width(), label->sizeHint().width()) << labels[i] << " cuts its caption";
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

// Only PagingStation and Kr9OnDemandTerminal bring their own captions for Lbl_YM and
// Lbl_CallServerIP; the other rows expect those of the alarm type. A new device type needs a row
// here, with its flags and captions.
INSTANTIATE_TEST_SUITE_P(AllThirteenTypes, TypeChange,
    testing::Values(TypeLayout { "OrdinaryTerminal", OrdinaryTerminal, false, false, false, false, "", "报警主机一IP：",
                        "报警主机二IP：" },
        TypeLayout {
            "ChannelTerminal", ChannelTerminal, false, false, false, false, "", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "OnDemandTerminal", OnDemandTerminal, false, false, false, false, "", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "OneKeyAlarm", OneKeyAlarm, true, true, false, true, "子网掩码：", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "PagingStation", PagingStation, true, false, false, true, "组播IP：", "子网掩码：", "寻呼服务器IP：" },
        TypeLayout { "ZoneSwitch", ZoneSwitch, false, false, false, true, "从属功放设备编号：", "报警主机一IP：",
            "报警主机二IP：" },
        TypeLayout { "AudioMatrix", AudioMatrix, false, false, false, false, "", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "FireMatrix", FireMatrix, false, false, false, true, "组播IP：", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "PowerSequencer", PowerSequencer, false, false, false, false, "", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "NetworkRadio", NetworkRadio, false, false, false, true, "组播IP：", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "NetworkCd", NetworkCd, false, false, false, true, "组播IP：", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "NetworkAmplifier", NetworkAmplifier, false, false, false, false, "", "报警主机一IP：", "报警主机二IP：" },
        TypeLayout {
            "Kr9OnDemandTerminal", Kr9OnDemandTerminal, true, false, true, false, "", "子网掩码：", "点播服务器IP：" }),
    rowName);

// The index does not change on the second pick, so QComboBox::currentIndexChanged stays silent and
// a handler relying on it would leave 7 and 8 in place. The change has to follow the operator's
// pick itself.
TEST_F(DevicePage, PickingTheTypeAlreadyShownRunsTheChangeAgain)
{
    chooseType(OneKeyAlarm);
    setText("edtID1", QStringLiteral("7"));
    setText("edtID2", QStringLiteral("8"));
    chooseType(OneKeyAlarm);
    EXPECT_EQ(control<QLineEdit>("edtID1")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLineEdit>("edtID2")->text(), QStringLiteral("0"));
}

// The zone switch borrows edtGroupIP for a number; leaving it brings back the group address, which the hidden
// or relabelled field of the next type is then built from.
TEST_F(DevicePage, LeavingTheZoneSwitchTypeGivesBackTheGroupAddress)
{
    struct MendCase {
        protocol::DeviceType next;
        std::size_t offset;
    };
    const std::vector<MendCase> table
        = { { OrdinaryTerminal, 25 }, { PagingStation, 25 }, { FireMatrix, 25 }, { OneKeyAlarm, 25 } };
    for (const MendCase& row : table) {
        setText("edtGroupIP", QStringLiteral("239.9.8.7"));
        chooseType(ZoneSwitch);
        ASSERT_EQ(control<QLineEdit>("edtGroupIP")->text(), QStringLiteral("0"));
        setText("edtGroupIP", QStringLiteral("3"));
        chooseType(ZoneSwitch);
        chooseType(row.next);
        EXPECT_EQ(control<QLineEdit>("edtGroupIP")->text(), QStringLiteral("239.9.8.7")) << row.next;
        dialogs.clear();
        download();
        const Bytes sent = onlyDatagram();
        ASSERT_EQ(sent.size(), 41u) << row.next;
        EXPECT_EQ(Bytes(sent.begin() + 25, sent.begin() + 29), hexBytes("EF090807")) << row.next;
        EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") }) << row.next;
    }
}

// A part outside 0 to 255 would go out cut to its low 8 bits: its field's test refuses it, in its place.
INSTANTIATE_TEST_SUITE_P(PartOutsideOctet, FailedTest,
    testing::Values(
        FaultCase { "NewIp2555", std::nullopt, { "edtUpip", "192.168.1.2555" }, "不合规则的非法更新后设备IP！" },
        FaultCase { "DataBroadcast300", std::nullopt, { "edtGPIP", "1.2.3.300" }, "不合规则的非法数据广播IP！" },
        FaultCase { "NewIp256", std::nullopt, { "edtUpip", "192.168.1.256" }, "不合规则的非法更新后设备IP！" },
        FaultCase { "PagingMask", PagingStation, { "edtYM", "255.255.2555.0" }, "不合规则的非法子网掩码：" },
        FaultCase {
            "AlarmMaskInTheGroupField", OneKeyAlarm, { "edtGroupIP", "255.255.2555.0" }, "不合规则的非法子网掩码：" },
        FaultCase {
            "NegativeLineInPart", Kr9OnDemandTerminal, { "edtAux", "239.0.0.-1" }, "不合规则的非法的线路组播IP" }),
    rowName);

#ifdef HAVE_NAMESPACE_RIG
// --- The form's own addresses, inside namespaces made for the test ---

using DevicePageInNamespaces = RigWindowTest;

TEST_F(DevicePageInNamespaces, InitialTextsReachTheDeviceAtItsFormAddress)
{
    const int device = devicePeer(7500);
    connectOn();
    ASSERT_EQ(control<QLineEdit>("edtCurrIP")->text(), QStringLiteral("192.168.1.200"));
    ASSERT_EQ(control<QLineEdit>("edtCurrPort")->text(), QStringLiteral("7500"));

    download();

    const auto received = NamespaceRig::receive(device, 2000);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->destination, "192.168.1.200");
    EXPECT_EQ(received->bytes, hexBytes(InitialHead + " E0000130 00000000 00000000 0000 0000"));
    EXPECT_FALSE(NamespaceRig::receive(device, 100)) << "a second datagram";
    EXPECT_EQ(dialogs.notices(), QStringList { QStringLiteral("下载配置参数完成！") });
    click("BitBtn2");
}
#endif

} // namespace
