#include "core/ExportFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QStringPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
#ifdef _WIN32
    if (GetACP() != 936)
        GTEST_SKIP() << "the bytes are known for code page 936 (GBK) only, not " << GetACP();
    const std::string received = "\xBD\xD3\xCA\xD5"; // 接收 in GBK
#else
    // Qt takes UTF-8 as the 8-bit code page on every Unix system.
    const std::string received = "\xE6\x8E\xA5\xE6\x94\xB6"; // 接收 in UTF-8
#endif
    // Far more than one chunk of 64 Ki characters.
    QStringList pieces;
    std::string expected;
    for (int i = 0; i < 20'000; ++i) {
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

TEST(ExportFileName, AddsTxtOnlyWhenTheNameHasNoExtension)
{
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/123")), QStringLiteral("/tmp/123.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.log")), QStringLiteral("/tmp/list.log"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/a.b/list")), QStringLiteral("/tmp/a.b/list.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.TXT")), QStringLiteral("/tmp/list.TXT"));
}

} // namespace

} // namespace core
