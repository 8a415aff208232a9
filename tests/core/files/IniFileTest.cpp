#include "core/files/IniFile.h"
#include "core/files/WholeFileWrite.h"
#include "tests/core/files/FullDisk.h"
#include "tests/core/files/OwnDataFolder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#include "tests/support/ScopedMount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace core
{

namespace
{

using rows::PrintTo;

// What writing value as the Log of UpdateLog raised; empty when it went through.
std::string writeError(const QString& path, const std::string& value = "  new")
{
    try {
        IniFile(path).WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QString::fromStdString(value));
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

std::string expectedError(const QString& path)
{
    return "Unable to write to " + QDir::toNativeSeparators(path).toStdString();
}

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
    // The ideographic space (GBK A1 A1) is a blank that trimming takes off, around a name as around ASCII ones.
    { "IdeographicBlanksAroundTheNames", "\xA1\xA1[UpdateLog]\xA1\xA1\r\n\xA1\xA1Log\xA1\xA1=old\r\n",
        "\xA1\xA1[UpdateLog]\xA1\xA1\r\n\xA1\xA1Log\xA1\xA1=  new\r\n" },
    { "BracketsInAValueMakeNoSection", "[UpdateLog]\r\nA=[Other]\r\nLog=old\r\n",
        "[UpdateLog]\r\nA=[Other]\r\nLog=  new\r\n" },
    { "IndentedCommentIsNoKey", "[UpdateLog]\r\n\t# Log=old\r\n", "[UpdateLog]\r\nLog=  new\r\n\t# Log=old\r\n" },
    // Without its closing bracket, "[Log" is the name of a key of the section.
    { "UnclosedBracketStartsAKey", "[UpdateLog]\r\n[Log=old\r\n", "[UpdateLog]\r\n[Log=old\r\nLog=  new\r\n" },
    { "KeyWithChineseValueAhead", "[UpdateLog]\r\nA=\xC8\xD5\xD6\xBE\r\nLog=old\r\n",
        "[UpdateLog]\r\nA=\xC8\xD5\xD6\xBE\r\nLog=  new\r\n" },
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

// Letter case goes beyond ASCII: "ω" (GBK A6 D8) is the key "Ω" (A6 B8), as Windows' own INI routines take it.
TEST(IniFile, MatchesNamesOutsideAsciiInAnyCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    writeBytes(path, "[\xA6\xB8]\r\n\xA6\xD8=old\r\n");
    IniFile(path).WriteString(QStringLiteral("ω"), QStringLiteral("Ω"), QStringLiteral("new"));
    EXPECT_EQ(readBytes(path), "[\xA6\xB8]\r\n\xA6\xD8=new\r\n");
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
    for (const QString& path : { directory, missingFolder })
        EXPECT_EQ(writeError(path), expectedError(path));
    EXPECT_TRUE(QFileInfo(directory).isDir());
}

// Another copy of the tool is played by a lock of the test's own on the writers' lock file.
TEST(IniFile, AWriteWaitsForAnotherWriterAndFailsWhenItDoesNotFinish)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    const std::string before = "[UpdateLog]\r\nLog=old\r\n";
    writeBytes(path, before);
    auto otherCopy = std::make_unique<FileLock>(path + QStringLiteral(".lock"), FileLock::Opening::CreateIfMissing);
    ASSERT_EQ(otherCopy->tryLock(), FileLock::Outcome::Held);
    EXPECT_EQ(writeError(path), expectedError(path));
    EXPECT_EQ(readBytes(path), before);

    std::thread finish([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        otherCopy.reset();
    });
    EXPECT_EQ(writeError(path), "");
    finish.join();
    EXPECT_EQ(readBytes(path), "[UpdateLog]\r\nLog=  new\r\n");
}

TEST(IniFile, ALockTakenAheadKeepsOtherWritersOutUntilTheWriteIsDone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    IniFile ini(path);
    ASSERT_EQ(ini.tryLock(), FileLock::Outcome::Held);
    EXPECT_EQ(IniFile(path).tryLock(), FileLock::Outcome::Busy);
    ini.WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("one"));
    EXPECT_EQ(IniFile(path).tryLock(), FileLock::Outcome::Held);
    EXPECT_EQ(readBytes(path), "[UpdateLog]\r\nLog=one\r\n");
}

// Temporary files are "IPSet.Ini.<process>-<n>.tmp". Whatever sits under such a name and is no file a killed
// writer left is left alone, and never written through.
TEST(IniFile, LeavesLinksAndFoldersUnderItsTemporaryNamesAloneAndRemovesWhatKilledWritersLeft)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    const auto name = [&](qint64 process, int n) {
        return dir.filePath(QStringLiteral("IPSet.Ini.%1-%2.tmp").arg(process).arg(n));
    };
    const qint64 self = QCoreApplication::applicationPid();
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    writeBytes(elsewhere, "keep");
    QStringList planted;
#ifndef _WIN32
    for (const QString& link : { name(self, 0), name(999'999, 0) }) {
        ASSERT_TRUE(QFile::link(elsewhere, link));
        planted << link;
    }
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("missing")), name(self, 1)));
    planted << name(self, 1);
#endif
    ASSERT_TRUE(QDir().mkdir(name(self, 2)));
    planted << name(self, 2);
    const QString leftByAKilledWriter = name(999'999, 1);
    writeBytes(leftByAKilledWriter, "[UpdateLog]\r\n");

    EXPECT_EQ(writeError(path), "");
    EXPECT_EQ(readBytes(path), "[UpdateLog]\r\nLog=  new\r\n");
    EXPECT_EQ(readBytes(elsewhere), "keep");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    for (const QString& entry : planted)
        EXPECT_TRUE(QFileInfo(entry).isSymLink() || QFileInfo(entry).isDir()) << entry.toStdString();
    EXPECT_FALSE(QFileInfo::exists(leftByAKilledWriter));
}

// The old file and what else its folder holds, to compare after a write that must fail. The writers' lock file
// is left out: it is made by the first write and stays.
struct FolderState {
    std::string bytes;
    QStringList entries;

    static FolderState of(const QString& path)
    {
        QStringList entries = QFileInfo(path).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        entries.removeOne(QFileInfo(path).fileName() + QStringLiteral(".lock"));
        return { readBytes(path), entries };
    }
    bool operator==(const FolderState&) const = default;
};

void PrintTo(const FolderState& state, std::ostream* out)
{
    *out << state.bytes.size() << " bytes beside " << state.entries.join(QLatin1Char(' ')).toStdString();
}

const std::string OldFile = "[Other]\r\nA=1\r\n[UpdateLog]\r\nLog=old\r\n";
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions ReadOnlyFolder
    = ReadOnly | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;

struct ObstacleCase {
    const char* name;
    // Puts the obstacle in the way of writing path; a text when this system cannot.
    std::function<std::optional<std::string>(const QString& path)> obstruct;
};

// A folder of the test's own for IPSet.Ini, made writable again at the end so that it can go.
class IniFileInAFolder : public testing::Test
{
protected:
    ~IniFileInAFolder() override
    {
        QFile::setPermissions(dir.path(), ReadOnlyFolder | QFile::WriteOwner | QFile::WriteUser);
        QFile::setPermissions(path, ReadOnly | QFile::WriteOwner | QFile::WriteUser);
    }

    OwnDataFolder dataFolder;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
};

class IniFileObstacle : public IniFileInAFolder, public testing::WithParamInterface<ObstacleCase>
{
};

TEST_P(IniFileObstacle, KeepsTheOldFileAndSaysItCouldNotWrite)
{
    writeBytes(path, OldFile);
    const FilePermissionsApply asAnOperator;
    if (const std::optional<std::string> whyNot = GetParam().obstruct(path))
        GTEST_SKIP() << *whyNot;
    const FolderState before = FolderState::of(path);
    EXPECT_EQ(writeError(path), expectedError(path));
    EXPECT_EQ(FolderState::of(path), before);
}

const std::vector<ObstacleCase> ObstacleCases = {
    { "ReadOnlyFile",
        [](const QString& path) -> std::optional<std::string> {
            EXPECT_TRUE(QFile::setPermissions(path, ReadOnly));
            if (QFile file(path); file.open(QIODevice::Append))
                return "this system lets the test write a read-only file (as Wine run as root does)";
            return std::nullopt;
        } },
    // Without its lock no write may begin.
    { "FolderAtTheLockFilesName",
        [](const QString& path) -> std::optional<std::string> {
            EXPECT_TRUE(QDir().mkdir(path + QStringLiteral(".lock")));
            writeBytes(path + QStringLiteral(".lock/kept"), "kept");
            return std::nullopt;
        } },
    { "ReadOnlyFileInAReadOnlyFolder",
        []([[maybe_unused]] const QString& path) -> std::optional<std::string> {
#ifdef _WIN32
            return "Windows has no folder that refuses new files by its permission bits";
#else
            EXPECT_TRUE(QFile::setPermissions(path, ReadOnly));
            EXPECT_TRUE(QFile::setPermissions(QFileInfo(path).path(), ReadOnlyFolder));
            return std::nullopt;
#endif
        } },
};

INSTANTIATE_TEST_SUITE_P(Cases, IniFileObstacle, testing::ValuesIn(ObstacleCases), rows::rowName);

TEST_F(IniFileInAFolder, ReadOnlyFolderGetsTheFileWrittenInPlace)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no folder that refuses new files by its permission bits";
#endif
    writeBytes(path, OldFile);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), ReadOnlyFolder));
    {
        const FilePermissionsApply asAnOperator;
        EXPECT_EQ(writeError(path), "");
    }
    EXPECT_EQ(readBytes(path), "[Other]\r\nA=1\r\n[UpdateLog]\r\nLog=  new\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("IPSet.Ini") });
    // With no room for a lock file, the writers lock the file itself.
    const FilePermissionsApply asAnOperator;
    IniFile ini(path);
    ASSERT_EQ(ini.tryLock(), FileLock::Outcome::Held);
    EXPECT_EQ(IniFile(path).tryLock(), FileLock::Outcome::Busy);
}

// A write in place that a kill ends once its new bytes are over the old ones and before the file is cut to their
// length; in the test, the write's caller catches Killed instead.
struct Killed {
};

class KilledAfterInPlaceBytes
{
public:
    KilledAfterInPlaceBytes()
    {
        StopAfterInPlaceBytes = [] { throw Killed {}; };
    }
    ~KilledAfterInPlaceBytes() { StopAfterInPlaceBytes = nullptr; }
    KilledAfterInPlaceBytes(const KilledAfterInPlaceBytes&) = delete;
    KilledAfterInPlaceBytes& operator=(const KilledAfterInPlaceBytes&) = delete;
};

// The write in place of Log, with the folder read-only; whether it began by undoing an earlier write.
bool writtenInPlace(const QString& path, const QString& value)
{
    IniFile ini(path);
    ini.WriteString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), value);
    return ini.restoredUnfinishedWrite();
}

const std::string Other = "[Other]\r\nA=" + std::string(2000, 'a') + "\r\n[UpdateLog]\r\nLog=";

TEST_F(IniFileInAFolder, AWriteInPlaceCutShortIsUndoneByTheNextWriteOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no folder that refuses new files by its permission bits";
#endif
    // The new value is shorter, so the cut file holds the new bytes and, after them, the end of the old ones.
    const std::string before = Other + std::string(300, 'o') + "\r\n";
    writeBytes(path, before);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), ReadOnlyFolder));
    const FilePermissionsApply asAnOperator;
    {
        const KilledAfterInPlaceBytes kill;
        EXPECT_THROW(writtenInPlace(path, QStringLiteral("cut")), Killed);
    }
    const std::string cut = Other + "cut\r\n";
    ASSERT_EQ(readBytes(path), cut + before.substr(cut.size()));

    EXPECT_TRUE(writtenInPlace(path, QStringLiteral("next")));
    EXPECT_EQ(readBytes(path), Other + "next\r\n");
    EXPECT_FALSE(writtenInPlace(path, QStringLiteral("third")));
    EXPECT_EQ(readBytes(path), Other + "third\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("IPSet.Ini") });
}

TEST_F(IniFileInAFolder, AWriteInPlaceThatPutAllItsBytesIsNeverUndone)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no folder that refuses new files by its permission bits";
#endif
    writeBytes(path, Other + "old\r\n");
    ASSERT_TRUE(QFile::setPermissions(dir.path(), ReadOnlyFolder));
    const FilePermissionsApply asAnOperator;
    // Longer than the old value: all the new bytes are in when the kill comes, and there is nothing to cut.
    {
        const KilledAfterInPlaceBytes kill;
        EXPECT_THROW(writtenInPlace(path, QStringLiteral("longer")), Killed);
    }
    EXPECT_FALSE(writtenInPlace(path, QStringLiteral("next")));
    EXPECT_EQ(readBytes(path), Other + "next\r\n");

    // Nor is a finished write, when another program has changed the file since.
    writeBytes(path, "[UpdateLog]\r\nLog=edited\r\n");
    EXPECT_FALSE(writtenInPlace(path, QStringLiteral("after")));
    EXPECT_EQ(readBytes(path), "[UpdateLog]\r\nLog=after\r\n");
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

// A tmpfs of four pages, mounted on a folder of the test's own, so a write can run out of space.
class IniFileOnAFullDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        mount = mountFullDisk(dir.path(), whyNot);
        if (!mount)
            GTEST_SKIP() << whyNot;
    }

    OwnDataFolder dataFolder;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    std::unique_ptr<ScopedMount> mount;
};

TEST_F(IniFileOnAFullDisk, NewFileThatDoesNotFitLeavesTheOldOne)
{
    writeBytes(path, iniOfSize(3 * PageSize - 100)); // 3 of the 4 pages; the new file needs more than 1
    const FolderState before = FolderState::of(path);
    EXPECT_EQ(writeError(path, std::string(200, 'n')), expectedError(path));
    EXPECT_EQ(FolderState::of(path), before);
}

// The folder takes no temporary file, and the file written in place grows past the space left.
TEST_F(IniFileOnAFullDisk, WriteInPlaceThatDoesNotFitPutsTheOldBytesBack)
{
    writeBytes(path, iniOfSize(2 * PageSize - 100));
    writeBytes(dir.filePath(QStringLiteral("filler")), std::string(2 * PageSize, 'f')); // no page is free
    const FolderState before = FolderState::of(path);
    ASSERT_TRUE(QFile::setPermissions(dir.path(), ReadOnlyFolder));
    {
        const FilePermissionsApply asAnOperator;
        EXPECT_EQ(writeError(path, std::string(200, 'n')), expectedError(path));
    }
    EXPECT_EQ(FolderState::of(path), before);
}

// The new bytes are complete on the disk, and the last step, the rename, is refused.
TEST(IniFile, RefusedRenameLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    writeBytes(path, "");
    QTemporaryDir elsewhere;
    const QString old = elsewhere.filePath(QStringLiteral("old"));
    writeBytes(old, OldFile);
    std::string whyNot;
    const std::unique_ptr<ScopedMount> mount
        = ScopedMount::bind(QFile::encodeName(old).toStdString(), QFile::encodeName(path).toStdString(), whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const FolderState before = FolderState::of(path);
    EXPECT_EQ(writeError(path), expectedError(path));
    EXPECT_EQ(FolderState::of(path), before);
}

} // namespace

} // namespace core
