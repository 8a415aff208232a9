#include "IniFile.h"
#include "FileBytes.h"
#include "RowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using rows::PrintTo;
struct WriteCase {
    const char* name;
    std::optional<std::string> before; // nothing: the file does not exist
    std::string expected;
};

class IniFileWrite : public testing::TestWithParam<WriteCase>
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
};

TEST_P(IniFileWrite, ChangesOnlyTheKeyItWrites)
{
    const WriteCase& row = GetParam();
    if (row.before)
        writeBytes(path, *row.before);
    IniFile(path).WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("  new"));
    EXPECT_EQ(readBytes(path), row.expected);
}

// The value "  new" keeps its leading blanks in every case.
const std::vector<WriteCase> WriteCases = {
    { "NoFile", std::nullopt, "[UpdateLog]\r\nLog=  new\r\n" },
    { "EmptyFile", "", "[UpdateLog]\r\nLog=  new\r\n" },
    { "OtherSectionOnly", "[Other]\nA=1\n", "[Other]\nA=1\n[UpdateLog]\r\nLog=  new\r\n" },
    { "OtherSectionWithoutLastLineEnd", "[Other]\r\nA=1", "[Other]\r\nA=1\r\n[UpdateLog]\r\nLog=  new\r\n" },
    { "ReplacesOnlyTheValue", "[UpdateLog]\r\nLog=old value\r\nNext=2\r\n", "[UpdateLog]\r\nLog=  new\r\nNext=2\r\n" },
    { "MatchesSectionAndKeyInAnyCase", "; top\n[updatelog]\n  lOG = old\n[Other]\nLog=keep\n",
        "; top\n[updatelog]\n  lOG =  new\n[Other]\nLog=keep\n" },
    { "ValueOnAnUnterminatedLastLine", "[UpdateLog]\nLog=old", "[UpdateLog]\nLog=  new" },
    { "EmptyValueReplaced", "[UpdateLog]\nLog=\n", "[UpdateLog]\nLog=  new\n" },
    { "KeyAddedAfterTheSectionsLastKey", "[UpdateLog]\nA=1\nB=2\n\n; about Other\n[Other]\nC=3\n",
        "[UpdateLog]\nA=1\nB=2\nLog=  new\r\n\n; about Other\n[Other]\nC=3\n" },
    { "KeyAddedUnderAnEmptySection", "[UpdateLog]\n; nothing yet\n[Other]\n",
        "[UpdateLog]\nLog=  new\r\n; nothing yet\n[Other]\n" },
    { "KeyAddedUnderAnUnterminatedHeader", "[Other]\nA=1\n[UpdateLog]", "[Other]\nA=1\n[UpdateLog]\r\nLog=  new\r\n" },
    { "CommentedKeyIsNoKey", "[UpdateLog]\n;Log=old\n", "[UpdateLog]\nLog=  new\r\n;Log=old\n" },
    { "SameKeyInAnotherSectionUntouched", "[Other]\nLog=keep\n", "[Other]\nLog=keep\n[UpdateLog]\r\nLog=  new\r\n" },
    { "FirstOfTwoSameSectionsWritten", "[UpdateLog]\nLog=a\n[UPDATELOG]\nLog=b\n",
        "[UpdateLog]\nLog=  new\n[UPDATELOG]\nLog=b\n" },
    { "SpacesInsideTheBrackets", "[ UpdateLog ]\nLog=old\n", "[ UpdateLog ]\nLog=  new\n" },
    // Bytes that are no valid GBK (0xFF) and a GBK character whose second byte is ']' survive untouched.
    { "ForeignBytesKept", "[Other]\nX=\xFF\xB0]\r\n[UpdateLog]\r\nLog=old\r\n",
        "[Other]\nX=\xFF\xB0]\r\n[UpdateLog]\r\nLog=  new\r\n" },
};

INSTANTIATE_TEST_SUITE_P(Cases, IniFileWrite, testing::ValuesIn(WriteCases), rows::rowName);

TEST(IniFile, WritesChineseTextsAsGbk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    IniFile(path).WriteString(QStringLiteral("日志"), QStringLiteral("连接"), QStringLiteral("服务器IP=本地连接"));
    EXPECT_EQ(readBytes(path),
        "[\xC8\xD5\xD6\xBE]\r\n\xC1\xAC\xBD\xD3="
        "\xB7\xFE\xCE\xF1\xC6\xF7IP=\xB1\xBE\xB5\xD8\xC1\xAC\xBD\xD3\r\n");
}

TEST(IniFile, SecondWriteReplacesTheFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    IniFile first(path);
    first.WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("one"));
    IniFile(path).WriteString(QStringLiteral("UPDATELOG"), QStringLiteral("LOG"), QStringLiteral("two"));
    EXPECT_EQ(readBytes(path), "[UpdateLog]\r\nLog=two\r\n");
}

TEST(IniFile, UnwritablePathRaisesTheWriteErrorWithItsNativePath)
{
    QTemporaryDir dir;
    const QString directory = dir.filePath(QStringLiteral("IPSet.Ini"));
    ASSERT_TRUE(QDir().mkdir(directory));
    const QString missingFolder = dir.filePath(QStringLiteral("missing/IPSet.Ini"));
    for (const QString& path : { directory, missingFolder }) {
        try {
            IniFile(path).WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("x"));
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + QDir::toNativeSeparators(path).toStdString());
        }
    }
    EXPECT_TRUE(QFileInfo(directory).isDir());
}

// Lines without "=" ahead of the key: each once made the search for "=" run on to the end of the file.
TEST(IniFile, LongFileIsWrittenCompletely)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    std::string lines;
    for (int i = 0; i < 800'000; ++i)
        lines += "a\r\n";
    writeBytes(path, "[UpdateLog]\r\n" + lines + "Log=old\r\n[Other]\r\nB=2\r\n");
    IniFile(path).WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("  new"));
    EXPECT_EQ(readBytes(path), "[UpdateLog]\r\n" + lines + "Log=  new\r\n[Other]\r\nB=2\r\n");
}

} // namespace
