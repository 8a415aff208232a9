#include "core/files/ExportFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QStringPrinting.h"
#ifndef _WIN32
#include "tests/core/files/PipeWatchdog.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <map>
#include <optional>
#include <string>

namespace core
{

namespace
{

const std::string Bom = "\xEF\xBB\xBF";

// A text that the system's code page holds, its bytes there, and one it cannot hold (none: UTF-8 holds them all).
struct CodePageText {
    QString held;
    std::string heldBytes;
    std::optional<QString> unheld;
};

#ifdef _WIN32
// Chinese Windows (GBK) and Western Windows; Wine takes the one of the locale it runs in.
const std::map<unsigned, CodePageText> CodePageTexts = {
    { 936, { QStringLiteral("接收"), "\xBD\xD3\xCA\xD5", QStringLiteral("接收\U0001F600") } },
    { 1252,
        { QStringLiteral("Grüße"),
            "Gr\xFC\xDF"
            "e",
            QStringLiteral("接收") } },
};

unsigned SystemCodePage()
{
    return GetACP();
}
#else
// Qt takes UTF-8 as the 8-bit code page on every Unix system.
const std::map<unsigned, CodePageText> CodePageTexts = {
    { 65001, { QStringLiteral("接收"), "\xE6\x8E\xA5\xE6\x94\xB6", std::nullopt } },
};

unsigned SystemCodePage()
{
    return 65001;
}
#endif

class ExportFileTest : public testing::Test
{
protected:
    QString target() const { return folder.filePath(QStringLiteral("list.txt")); }
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The file's bytes for the list's text given in these pieces.
    std::string exported(const QStringList& pieces)
    {
        ExportFile file(target());
        for (const QString& piece : pieces)
            file.append(piece);
        file.finish();
        file.commit();
        return readBytes(target());
    }

    QTemporaryDir folder;
};

TEST_F(ExportFileTest, EndsEveryLineInCrLfWhereverThePiecesBreak)
{
    struct Case {
        const char* name;
        QStringList pieces;
        std::string expected;
    };
    const Case table[] = {
        { "empty list", {}, "" },
        { "one empty line", { QStringLiteral("\n") }, "\r\n" },
        { "listed lines", { QStringLiteral("1,2,\n3,4,\n") }, "1,2,\r\n3,4,\r\n" },
        { "typed last line without a break", { QStringLiteral("1,2,"), QStringLiteral("\n"), QStringLiteral("typed") },
            "1,2,\r\ntyped\r\n" },
        { "empty lines", { QStringLiteral("\n"), QString(), QStringLiteral("\n") }, "\r\n\r\n" },
        { "empty pieces after the last break", { QStringLiteral("a\n"), QString(), QString() }, "a\r\n" },
        { "pasted line separator and no-break space",
            { QStringLiteral("a") + QChar(QChar::LineSeparator) + QStringLiteral("b") + QChar(QChar::Nbsp)
                + QStringLiteral("c") },
            "a\r\nb c\r\n" },
        { "line separator last", { QStringLiteral("a") + QChar(QChar::LineSeparator) }, "a\r\n" },
    };
    for (const Case& row : table)
        EXPECT_EQ(exported(row.pieces), row.expected) << row.name;
}

TEST_F(ExportFileTest, WritesALongListInTheSystemCodePageChunkAfterChunk)
{
    const auto row = CodePageTexts.find(SystemCodePage());
    if (row == CodePageTexts.end())
        GTEST_SKIP() << "the bytes are known for code pages 936 and 1252 only, not " << SystemCodePage();
    // More than one chunk of 1 Mi characters.
    QStringList pieces;
    std::string expected;
    for (int i = 0; i < 120'000; ++i) {
        pieces << row->second.held + QStringLiteral(" %1,").arg(i) << QStringLiteral("\n");
        expected += row->second.heldBytes + " " + std::to_string(i) + ",\r\n";
    }
    EXPECT_EQ(exported(pieces), expected);
    EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") });
}

// Where the code page cannot hold the text, Qt's encoder would write "?" for it: the file is UTF-8 instead, begun
// again when the first such character comes only after chunks were written.
TEST_F(ExportFileTest, BeginsAgainInUtf8WithAMarkAtTheFirstCharacterTheCodePageCannotHold)
{
    const auto row = CodePageTexts.find(SystemCodePage());
    if (row == CodePageTexts.end() || !row->second.unheld)
        GTEST_SKIP() << "code page " << SystemCodePage() << " holds every character, or its texts are not known";
    const QString held = row->second.held;
    const QString unheld = *row->second.unheld;
    QStringList manyLines;
    for (int i = 0; i < 120'000; ++i)
        manyLines << held + QStringLiteral(" %1,\n").arg(i);
    const std::string manyLinesInUtf8
        = manyLines.join(QString()).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
    struct Case {
        const char* name;
        QStringList pieces;
        std::string expected;
    };
    const Case table[] = {
        { "first", { unheld, QStringLiteral("\n"), held },
            Bom + (unheld + QStringLiteral("\r\n") + held + QStringLiteral("\r\n")).toStdString() },
        { "after more than a chunk", manyLines + QStringList { unheld + QStringLiteral("\n") },
            Bom + manyLinesInUtf8 + (unheld + QStringLiteral("\r\n")).toStdString() },
        { "in a last line typed without a break", { held + QStringLiteral("\n"), unheld },
            Bom + (held + QStringLiteral("\r\n") + unheld + QStringLiteral("\r\n")).toStdString() },
    };
    for (const Case& test : table) {
        EXPECT_EQ(exported(test.pieces), test.expected) << test.name;
        EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") }) << test.name;
    }
}

// A code page of Western Windows' kind that holds only Latin-1, so that the turn to UTF-8 is tried on every system.
std::optional<QByteArray> EncodeInLatin1(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return std::nullopt;
    return text.toLatin1();
}

QString DecodeLatin1(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes);
}

constexpr ExportCodePage Latin1 { &EncodeInLatin1, &DecodeLatin1 };

// The chunks are encoded side by side: those after the one that turns the file to UTF-8 were encoded in the code page
// meanwhile, and the file must still hold every chunk once, in order, in UTF-8 after the mark.
TEST_F(ExportFileTest, ChunksEncodedSideBySideGiveTheBytesOfOneAfterTheOther)
{
    // About eight chunks of 1 Mi characters, each line with its number: a chunk lost, doubled or swapped shows.
    constexpr int Lines = 600'000;
    const QString held = QStringLiteral("Grüße");
    const QString unheld = QStringLiteral("接收");
    const auto exportedWith = [&](std::optional<int> unheldAt) {
        ExportFile file(target(), Latin1);
        for (int i = 0; i < Lines; ++i) {
            file.append((i == unheldAt ? unheld : held) + QStringLiteral(" %1,").arg(i));
            file.endLine();
        }
        file.finish();
        file.commit();
        return readBytes(target());
    };
    const auto expected = [&](std::optional<int> unheldAt) {
        std::string bytes = unheldAt ? Bom : std::string();
        const std::string heldBytes = unheldAt ? held.toStdString()
                                               : std::string("Gr\xFC\xDF"
                                                             "e");
        for (int i = 0; i < Lines; ++i)
            bytes += (i == unheldAt ? unheld.toStdString() : heldBytes) + " " + std::to_string(i) + ",\r\n";
        return bytes;
    };
    struct Case {
        const char* name;
        std::optional<int> unheldAt;
    };
    const Case table[] = {
        { "every character held", std::nullopt },
        { "unheld in the first line", 0 },
        { "unheld in a middle chunk", Lines / 3 },
        { "unheld in the last line", Lines - 1 },
    };
    for (const Case& row : table) {
        EXPECT_TRUE(exportedWith(row.unheldAt) == expected(row.unheldAt)) << row.name;
        EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") }) << row.name;
    }
}

TEST_F(ExportFileTest, TakesTheTargetsPlaceOnlyOnCommit)
{
    writeBytes(target(), "earlier\r\n");
    {
        ExportFile file(target());
        file.append(QStringLiteral("new\n"));
        file.finish();
        EXPECT_EQ(readBytes(target()), "earlier\r\n");
        file.commit();
    }
    EXPECT_EQ(readBytes(target()), "new\r\n");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") });
}

TEST_F(ExportFileTest, AnExportEndedBeforeCommitLeavesNoFileAndAnEarlierOneAsItWas)
{
    for (const std::optional<std::string>& earlier :
        { std::optional<std::string>(), std::optional<std::string>("x") }) {
        QFile::remove(target());
        if (earlier)
            writeBytes(target(), *earlier);
        {
            ExportFile file(target());
            file.append(QString(100'000, QLatin1Char('y')));
        }
        EXPECT_EQ(readBytes(target()), earlier.value_or("<no file>"));
        EXPECT_EQ(entries(), earlier ? QStringList { QStringLiteral("list.txt") } : QStringList {});
    }
}

// What an export under this name, in this process, would call its temporary file if n were the lowest number free.
QString temporaryName(int n, qint64 process = QCoreApplication::applicationPid())
{
    return QStringLiteral("list.txt.%1-%2.tmp").arg(process).arg(n);
}

TEST_F(ExportFileTest, TwoExportsToOneFileAtOnceKeepTheirOwnBytes)
{
    ExportFile first(target());
    ExportFile second(target());
    first.append(QString(100'000, QLatin1Char('1')));
    second.append(QStringLiteral("2\n"));
    first.finish();
    second.finish();
    second.commit();
    first.commit();
    EXPECT_EQ(readBytes(target()), std::string(100'000, '1') + "\r\n");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") });
}

TEST_F(ExportFileTest, RemovesWhatAKilledExportLeftAndLeavesWhatAnotherHolds)
{
    const QString left = folder.filePath(temporaryName(0, 999'999));
    writeBytes(left, "killed halfway");
    ExportFile running(target());
    EXPECT_EQ(exported({ QStringLiteral("1,\n") }), "1,\r\n");
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_EQ(entries(), (QStringList { QStringLiteral("list.txt"), temporaryName(0) }));
}

TEST_F(ExportFileTest, LeavesLinksAndFoldersUnderItsTemporaryNamesAlone)
{
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere, "keep");
    QStringList planted;
#ifndef _WIN32
    // One where this export would write first, one that looks left behind by another process.
    for (const QString& name : { temporaryName(0), temporaryName(0, 999'999) }) {
        ASSERT_TRUE(QFile::link(elsewhere, folder.filePath(name)));
        planted << name;
    }
#endif
    ASSERT_TRUE(QDir(folder.path()).mkdir(temporaryName(1)));
    planted << temporaryName(1);

    EXPECT_EQ(exported({ QStringLiteral("1,\n") }), "1,\r\n");
    EXPECT_EQ(readBytes(elsewhere), "keep");
    for (const QString& name : planted)
        EXPECT_TRUE(QFileInfo(folder.filePath(name)).isSymLink() || QFileInfo(folder.filePath(name)).isDir())
            << name.toStdString();
}

#ifndef _WIN32
// The rename would put away whatever has the name: a link or a pipe there is refused, and left as it is.
TEST_F(ExportFileTest, ALinkOrAPipeAtTheTargetIsRefusedAndLeftAlone)
{
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere, "keep");
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(target()).absoluteFilePath());
    for (const bool pipe : { false, true }) {
        ASSERT_TRUE(pipe ? makePipe(target()) : QFile::link(elsewhere, target()));
        const PipeWatchdog watchdog(target());
        try {
            exported({ QStringLiteral("1,\n") });
            ADD_FAILURE() << "exported, pipe: " << pipe;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("Cannot create file \"%1\". list.txt 不是普通文件").arg(fullPath));
        }
        EXPECT_FALSE(watchdog.fired());
        const QFileInfo left(target());
        EXPECT_TRUE(pipe ? !left.isSymLink() && !left.isFile() && left.exists() : left.isSymLink()) << pipe;
        EXPECT_EQ(readBytes(elsewhere), "keep");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            (QStringList { QStringLiteral("elsewhere"), QStringLiteral("list.txt") }))
            << "nothing left behind, pipe: " << pipe;
        QFile::remove(target());
    }
}
#endif

TEST(ExportFileName, AddsTxtOnlyWhenTheNameHasNoExtension)
{
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/123")), QStringLiteral("/tmp/123.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.log")), QStringLiteral("/tmp/list.log"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/a.b/list")), QStringLiteral("/tmp/a.b/list.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.TXT")), QStringLiteral("/tmp/list.TXT"));
}

} // namespace

} // namespace core
