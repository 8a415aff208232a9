/*
 * Checks the export of the received list to a text file, from the menu item to the bytes on disk.
 * The tests fill the list through the loopback peer or by setting the editor's text, give the
 * recording dialogs their answers and trigger the menu item, then compare the file, the folder's
 * entries and the dialogs shown. Answers, cancel points and hooks must be in place before the
 * trigger, because the export has run to its end when the trigger returns. Cancelled and failed
 * exports must leave the folder as it was.
 */
#include "core/text/DefaultErrorText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ScopedMount.h"
#include "tests/ui/SystemErrorText.h"
#include "tests/ui/TestPageFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>
#include <string>

namespace
{

class TestPageExport : public TestPage
{
protected:
    // "导出成文件", answering the save dialog with the path.
    void exportTo(const QString& path)
    {
        // Replaces whatever answers were left, so one call serves exactly one save dialog.
        dialogs.saveAnswers = { path };
        menuItem("N2")->trigger();
    }

    QString inExeDir(const char* name) const { return exeDir.filePath(QString::fromLatin1(name)); }
    // Hidden entries count too, so a temporary file left by an export would show up; sorting by
    // name lets the tests compare with a fixed list.
    QStringList exeDirEntries() const
    {
        return QDir(exeDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // The message is the same whichever step fails: the target's full path in native separators,
    // then the system's reason.
    static QString cannotCreate(const QString& path, const QString& reason)
    {
        return core::DefaultErrorText(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
    }
};

#ifdef _WIN32
const bool CodePageHoldsChinese = GetACP() == 936;
#else
const bool CodePageHoldsChinese = true;
#endif

TEST_F(TestPageExport, WritesTheListAsTheOperatorEditedItWithCrLfInTheSystemCodePage)
{
    // Three bytes are shown for each datagram and shorter ones are filled up with zeros, so the
    // single byte 3 is listed as "3,0,0,".
    takeDisplayByteCount(3);
    // With ch1 unchecked a line starts with the sender's address and both ports; checked, it holds
    // the bytes alone. The list thus has both forms.
    control<QCheckBox>("ch1")->setChecked(false);
    deliverAndWait({ 72, 1, 255 });
    control<QCheckBox>("ch1")->setChecked(true);
    deliverAndWait({ 2 });
    deliverAndWait({ 3 });

    // The operator appends to the first line, empties the second and pastes a note with no line break at the
    // end; the paste holds a line separator and a no-break space, as text copied from elsewhere may.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClicks(memo, QStringLiteral(" ok"));
    // Selecting from Home to End leaves the line break out, so the second line stays as an empty
    // one and must appear as a bare CR LF in the file.
    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    // The last received line already ends in a line break, so the pasted note starts on a line of
    // its own.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    memo->insertPlainText(QStringLiteral("备注") + QChar(QChar::LineSeparator) + QStringLiteral("二")
        + QChar(QChar::Nbsp) + QStringLiteral("A"));

    // The name has no extension; the export adds ".txt", and the checks below read list.txt.
    exportTo(inExeDir("list"));

    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Save), QStringList { QStringLiteral("123") });
    EXPECT_TRUE(dialogs.errors().isEmpty());
    const QString expected = QStringLiteral("IP: 127.0.0.1 SPort:%1 TPort:%2  Data: 72,1,255, ok\r\n"
                                            "\r\n"
                                            "3,0,0,\r\n"
                                            "备注\r\n"
                                            "二 A\r\n")
                                 .arg(QString::number(peer.port()), localPortText());
    // In the code page where it holds the note (GBK, or UTF-8 as on Linux), else in UTF-8 with a byte-order mark.
    EXPECT_EQ(readBytes(inExeDir("list.txt")),
        CodePageHoldsChinese ? expected.toLocal8Bit().toStdString() : "\xEF\xBB\xBF" + expected.toStdString());
    EXPECT_EQ(exeDirEntries(), QStringList { QStringLiteral("list.txt") });
}

// Four triggers share two answers: the first two exports write files, the last two find no answer
// left and count as cancelled.
TEST_F(TestPageExport, OffersTheLastChosenNameAndReplacesAnExistingFile)
{
    takeDisplayByteCount(1);
    deliverAndWait({ 5 });
    const QString existing = inExeDir("old.log");
    // Far longer than the 4 bytes that replace it, so a file overwritten without being cut short
    // would keep a tail of x.
    writeBytes(existing, std::string(500, 'x'));

    dialogs.saveAnswers = { inExeDir("first"), existing };
    menuItem("N2")->trigger();
    menuItem("N2")->trigger();
    // Cancelled: nothing is written and the name offered stays.
    menuItem("N2")->trigger();
    menuItem("N2")->trigger();

    // The name offered is the one written, with the added ".txt"; old.log keeps its own extension.
    EXPECT_EQ(dialogs.texts(RecordingDialogs::Kind::Save),
        (QStringList { QStringLiteral("123"), inExeDir("first.txt"), existing, existing }));
    EXPECT_EQ(readBytes(existing), "5,\r\n");
    EXPECT_EQ(exeDirEntries(), (QStringList { QStringLiteral("first.txt"), QStringLiteral("old.log") }));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

TEST_F(TestPageExport, WritesLinesThatArrivedTogetherAndShareBlocksLineByLine)
{
    takeDisplayByteCount(2);
    constexpr int count = 300;
    std::string expected;
    for (int i = 0; i < count; ++i) {
        // The high byte goes first, so each datagram is distinct: 299 is sent as 1 and 43 and
        // listed as "1,43,".
        deliver({ static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i) });
        expected += std::to_string(i >> 8) + "," + std::to_string(i & 0xFF) + ",\r\n";
    }
    waitListed(count);
    // Fewer blocks than lines proves that some lines share a block; without that the test would
    // not reach the case it is for.
    ASSERT_LT(memo->document()->blockCount(), count);

    exportTo(inExeDir("list"));

    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(readBytes(inExeDir("list.txt")), expected);
}

// The list is read in pieces of about a million characters: none of its lines may be lost or doubled between them.
TEST_F(TestPageExport, WritesAListOfManyPiecesWhole)
{
    QStringList lines;
    std::string expected;
    // The lengths vary with i % 97, so piece boundaries fall at differing places in a line, and
    // the leading number tells a lost line from a doubled one. The whole comes to about 2.1
    // million characters, more than two pieces.
    for (int i = 0; i < 40'000; ++i) {
        const std::string line = std::to_string(i) + std::string(i % 97, 'x');
        lines << QString::fromStdString(line);
        expected += line + "\r\n";
    }
    // The text has no line break after its last line, yet the file must end that line with CR LF
    // as well.
    memo->setPlainText(lines.join(QLatin1Char('\n')));

    exportTo(inExeDir("list"));

    EXPECT_TRUE(dialogs.errors().isEmpty());
    EXPECT_EQ(readBytes(inExeDir("list.txt")), expected);
}

struct CancelCase {
    const char* name;
    bool earlierFile;
    bool atTheLastStep; // else at the first
};

TEST_F(TestPageExport, ACancelledExportLeavesNoFileAndAnEarlierOneAsItWas)
{
    for (std::uint8_t i = 1; i <= 3; ++i)
        deliver({ i });
    waitListed(3);
    const CancelCase table[] = {
        { "no earlier file, first step", false, false },
        { "no earlier file, last step", false, true },
        { "earlier file, first step", true, false },
        { "earlier file, last step", true, true },
    };
    for (const CancelCase& row : table) {
        const QString target = inExeDir("list.txt");
        // Clears what the previous row left, so that each row starts from its own state.
        QFile::remove(target);
        if (row.earlierFile)
            writeBytes(target, "earlier\r\n");
        dialogs.progresses.clear();
        // Progress is counted in the document's blocks: 0 cancels at the first step, the block
        // count at the last, when the whole list has been passed.
        dialogs.cancelProgressAt = row.atTheLastStep ? memo->document()->blockCount() : 0;

        exportTo(target);

        ASSERT_EQ(dialogs.progresses.size(), 1u) << row.name;
        EXPECT_EQ(dialogs.progresses[0].advances.back(), *dialogs.cancelProgressAt) << row.name;
        EXPECT_EQ(readBytes(target), row.earlierFile ? "earlier\r\n" : "<no file>") << row.name;
        EXPECT_EQ(exeDirEntries(), row.earlierFile ? QStringList { QStringLiteral("list.txt") } : QStringList {})
            << row.name;
        EXPECT_TRUE(dialogs.errors().isEmpty()) << row.name;
        EXPECT_FALSE(memo->isReadOnly()) << row.name;
    }
}

TEST_F(TestPageExport, LinesReceivedWhileItRunsAreListedAfterItAndNotWritten)
{
    takeDisplayByteCount(1);
    deliverAndWait({ 1 });
    deliverAndWait({ 2 });
    std::optional<bool> editableMeanwhile;
    // Runs while a dialog is shown. The optional doubles as a guard, so only the first call with a
    // progress box open sends a datagram.
    dialogs.whileShown = [&] {
        if (dialogs.progresses.empty() || editableMeanwhile)
            return;
        // The progress box lets the window's events through, read events among them.
        editableMeanwhile = !memo->isReadOnly();
        const int before = window->receivedCount();
        deliver({ 3 });
        processEventsUntil([&] { return window->receivedCount() > before; });
        // The condition never holds, so events run until the limit; a line listed too early would
        // get its chance to appear.
        processEventsUntil([] { return false; }, 50);
    };

    exportTo(inExeDir("list"));
    // The hook refers to this test's locals, so it must not outlive them.
    dialogs.whileShown = nullptr;

    // An empty optional fails here too, which shows that the hook really ran.
    EXPECT_EQ(editableMeanwhile, std::optional<bool>(false));
    EXPECT_EQ(readBytes(inExeDir("list.txt")), "1,\r\n2,\r\n");
    waitListed(3);
    EXPECT_EQ(listedLines(), (QStringList { QStringLiteral("1,"), QStringLiteral("2,"), QStringLiteral("3,") }));
    EXPECT_FALSE(memo->isReadOnly());
}

// A long list is read in slices with the window's events between them: lines that arrive at any step of its export
// wait until it is done, and come after the list in the order they arrived.
TEST_F(TestPageExport, LinesReceivedAtEveryStepOfALongExportAreListedAfterItInOrder)
{
    takeDisplayByteCount(2);
    QStringList lines;
    std::string expected;
    for (int i = 0; i < 40'000; ++i) {
        lines << QStringLiteral("%1,").arg(i).repeated(1 + i % 40);
        expected += lines.constLast().toStdString() + "\r\n";
    }
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    int sent = 0;
    dialogs.whileShown = [&] {
        if (dialogs.progresses.empty())
            return;
        ++sent;
        deliver({ static_cast<std::uint8_t>(sent >> 8), static_cast<std::uint8_t>(sent) });
        // Nothing was received before the export and text set directly is not counted, so the
        // received count must equal the number sent. Waiting for it puts each arrival within its
        // own step.
        processEventsUntil([&] { return window->receivedCount() == sent; });
    };

    exportTo(inExeDir("list"));
    dialogs.whileShown = nullptr;

    EXPECT_TRUE(dialogs.errors().isEmpty());
    // Compared as a plain truth value, so a mismatch does not print two texts of several million
    // characters.
    EXPECT_TRUE(readBytes(inExeDir("list.txt")) == expected);
    ASSERT_GE(sent, 1);
    waitListed(sent);
    for (int i = 1; i <= sent; ++i)
        lines << QStringLiteral("%1,%2,").arg(i >> 8).arg(i & 0xFF);
    EXPECT_EQ(listedLines(), lines);
}

// The system's own words for each failure: literal on Linux, the system's text of the code on Windows.
#ifdef _WIN32
const QString MissingFolder = SystemErrorText(ERROR_PATH_NOT_FOUND);
const QString FolderInTheWayOfTheTarget = SystemErrorText(ERROR_ACCESS_DENIED);
#else
const QString MissingFolder = QStringLiteral("No such file or directory");
const QString FolderInTheWayOfTheTarget = QStringLiteral("Is a directory");
#endif

struct FailureCase {
    const char* name;
    const char* chosen;
    const char* folderInTheWay; // made before the export, or nullptr
    QString reason;
};

// Each step where the export can fail without root: creating the file, and renaming it over the target.
TEST_F(TestPageExport, AFailureShowsTheFullPathAndTheSystemsReasonAndLeavesNothingBehind)
{
    deliverAndWait({ 5 });
    const QString listed = memo->toPlainText();
    const FailureCase table[] = {
        { "missing folder", "missing/list.txt", nullptr, MissingFolder },
        { "folder in the way of the target", "list.txt", "list.txt", FolderInTheWayOfTheTarget },
    };
    for (const FailureCase& row : table) {
        const QString target = inExeDir(row.chosen);
        if (row.folderInTheWay) {
            ASSERT_TRUE(QDir(exeDir.path()).mkdir(QString::fromLatin1(row.folderInTheWay))) << row.name;
        }
        // Taken after the obstructing folder is made, so that folder belongs to the expected
        // state.
        const QStringList before = exeDirEntries();
        dialogs.clear();

        exportTo(target);

        EXPECT_EQ(dialogs.errors(), QStringList { cannotCreate(target, row.reason) }) << row.name;
        EXPECT_EQ(exeDirEntries(), before) << row.name << ": nothing left behind";
        EXPECT_EQ(memo->toPlainText(), listed) << row.name;
        EXPECT_FALSE(memo->isReadOnly()) << row.name;
        if (row.folderInTheWay)
            QDir(inExeDir(row.folderInTheWay)).removeRecursively();
        QFile::remove(target);
    }
}

// The earlier file takes 24 of the disk's 64 KiB. The new one needs 1000 lines of 108 bytes,
// 108,000 in all, which would not fit even on the empty disk, so the write must fail and the old
// bytes must still be there.
TEST_F(TestPageExport, OnAFullDiskTheEarlierFileKeepsItsBytes)
{
    QTemporaryDir folder;
    std::string whyNot;
    const auto disk = ScopedMount::tmpfs(QFile::encodeName(folder.path()).toStdString(), 64 * 1024, whyNot);
    if (!disk)
        GTEST_SKIP() << whyNot;
    const QString target = folder.filePath(QStringLiteral("list.txt"));
    const std::string earlier(24 * 1024, 'e');
    writeBytes(target, earlier);
    // About 100 KB of lines: more than the disk has left.
    memo->setPlainText(QStringLiteral("%1\n").arg(zeros(53)).repeated(1000));

    exportTo(target);

    EXPECT_EQ(dialogs.errors(), QStringList { cannotCreate(target, QStringLiteral("No space left on device")) });
    EXPECT_EQ(readBytes(target), earlier);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("list.txt") });
}

} // namespace
