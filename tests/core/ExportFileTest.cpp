/*
 * Takes an ExportFile through construction on a target path, appended pieces of text, finish and
 * commit, and compares the bytes on disk with those expected. The fixture's exported() runs that
 * whole sequence for tests that care only about the bytes; the tests of replacement and
 * interruption look between the steps or stop before the end. Each test has a temporary folder of
 * its own, so listing it shows whatever an export left behind. ExportFileName is tested apart, on
 * path strings alone.
 */
#include "core/ExportFile.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <optional>
#include <string>

namespace core
{

namespace
{

class ExportFileTest : public testing::Test
{
protected:
    QString target() const { return folder.filePath(QStringLiteral("list.txt")); }
    // Hidden files are listed too, so a temporary file left behind shows up whatever its name.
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
    // A last line without a break gains one CR LF, and a text that already ends in a break gains
    // no second one: "a\n" followed by two empty pieces stays "a\r\n". The state at the end of the
    // text must therefore outlast empty pieces.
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
        { "a document's blocks, the last one empty",
            { QStringLiteral("1,") + QChar(QChar::ParagraphSeparator) + QStringLiteral("2,")
                + QChar(QChar::LineSeparator) + QStringLiteral("3,") + QChar(QChar::ParagraphSeparator) },
            "1,\r\n2,\r\n3,\r\n" },
        { "a document's blocks, the last one typed",
            { QStringLiteral("1,") + QChar(QChar::ParagraphSeparator), QStringLiteral("typed") }, "1,\r\ntyped\r\n" },
    };
    for (const Case& row : table)
        EXPECT_EQ(exported(row.pieces), row.expected) << row.name;
}

TEST_F(ExportFileTest, WritesALongListInTheSystemCodePageChunkAfterChunk)
{
#ifdef _WIN32
    if (GetACP() != 936)
        GTEST_SKIP() << "the bytes are known for code page 936 (GBK) only, not " << GetACP();
    const std::string received = "\xBD\xD3\xCA\xD5"; // 接收 in GBK
#else
    // Qt takes UTF-8 as the 8-bit code page on every Unix system.
    const std::string received = "\xE6\x8E\xA5\xE6\x94\xB6"; // 接收 in UTF-8
#endif
    // More than two chunks of a million characters.
    QStringList pieces;
    // Each round adds five characters besides its number, and the numbers 0 to 249,999 have
    // 1,388,890 digits together, so the text comes to 2,638,890 characters. Lines vary in length,
    // and a character lost or doubled where two chunks meet would show in the comparison.
    std::string expected;
    for (int i = 0; i < 250'000; ++i) {
        pieces << QStringLiteral("接收 %1,").arg(i) << QStringLiteral("\n");
        expected += received + " " + std::to_string(i) + ",\r\n";
    }
    EXPECT_EQ(exported(pieces), expected);
}

TEST_F(ExportFileTest, TakesTheTargetsPlaceOnlyOnCommit)
{
    writeBytes(target(), "earlier\r\n");
    {
        ExportFile file(target());
        file.append(QStringLiteral("new\n"));
        file.finish();
        // Even after finish the target still holds the earlier bytes; only commit may replace
        // them.
        EXPECT_EQ(readBytes(target()), "earlier\r\n");
        file.commit();
    }
    EXPECT_EQ(readBytes(target()), "new\r\n");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") });
}

TEST_F(ExportFileTest, AnExportEndedBeforeCommitLeavesNoFileAndAnEarlierOneAsItWas)
{
    // The first round has no earlier file and the second has one holding "x", so an abandoned
    // export must neither create a target nor change one.
    for (const std::optional<std::string>& earlier :
        { std::optional<std::string>(), std::optional<std::string>("x") }) {
        QFile::remove(target());
        if (earlier)
            writeBytes(target(), *earlier);
        {
            ExportFile file(target());
            // The scope ends with neither finish nor commit, which leaves the clearing up to the
            // destructor.
            file.append(QString(100'000, QLatin1Char('y')));
        }
        EXPECT_EQ(readBytes(target()), earlier.value_or("<no file>"));
        EXPECT_EQ(entries(), earlier ? QStringList { QStringLiteral("list.txt") } : QStringList {});
    }
}

TEST_F(ExportFileTest, OverwritesAStaleTemporaryFile)
{
    // The stale file is far longer than the four bytes exported, so any of its old content that
    // survived would show after "1,\r\n".
    writeBytes(ReplacingFile::temporaryPath(target()), std::string(1000, 's'));
    EXPECT_EQ(exported({ QStringLiteral("1,\n") }), "1,\r\n");
    EXPECT_EQ(entries(), QStringList { QStringLiteral("list.txt") });
}

#ifndef _WIN32
// A link under the temporary name would otherwise have the export write wherever it points.
TEST_F(ExportFileTest, NeverWritesThroughALinkUnderTheTemporaryName)
{
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere, "keep");
    ASSERT_TRUE(QFile::link(elsewhere, ReplacingFile::temporaryPath(target())));
    // The refusal comes from the constructor, before any text can be appended.
    EXPECT_THROW(ExportFile { target() }, std::runtime_error);
    EXPECT_EQ(readBytes(elsewhere), "keep");
    EXPECT_FALSE(QFile::exists(target()));
}
#endif

TEST(ExportFileName, AddsTxtOnlyWhenTheNameHasNoExtension)
{
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/123")), QStringLiteral("/tmp/123.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.log")), QStringLiteral("/tmp/list.log"));
    // The dot in the folder name "a.b" does not count as an extension of "list", so ".txt" is
    // still added.
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/a.b/list")), QStringLiteral("/tmp/a.b/list.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.TXT")), QStringLiteral("/tmp/list.TXT"));
}

} // namespace

} // namespace core
