#include "core/files/InPlaceBackup.h"
#include "core/files/IniFile.h"
#include "os/ErrorText.h"
#include "tests/core/files/FullDisk.h"
#include "tests/core/files/OwnDataFolder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RowNames.h"
#include "tests/support/ScopedMount.h"
#include "tests/support/SystemErrorCodes.h"
#ifndef _WIN32
#include "tests/core/files/PipeWatchdog.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core
{

namespace
{

using rows::PrintTo;
using Preparation = IniFile::Preparation;

const std::string OldFile = "[Other]\r\nA=1\r\n[UpdateLog]\r\nLog=old\r\n";
const std::string NewFile = "[Other]\r\nA=1\r\n[UpdateLog]\r\nLog=  new\r\n";
constexpr QFile::Permissions UserBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

Preparation prepared(IniFile& ini)
{
    return ini.prepareString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QStringLiteral("  new"));
}

std::string systemReason(os::ErrorCode code)
{
    return os::ErrorText(code);
}

// The names in the file's folder and, where the file is a regular one, its bytes: what a refused or abandoned
// write must leave as it found. The lock file, made by the first try and kept, is left out unless it was there.
struct FolderState {
    std::string bytes;
    QStringList entries;

    static FolderState of(const QString& path)
    {
        const QFileInfo file(path);
        return { file.isFile() && !file.isSymLink() ? readBytes(path) : "<no regular file>",
            file.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) };
    }
    bool sameAs(FolderState after, const QString& lockName) const
    {
        if (!entries.contains(lockName))
            after.entries.removeOne(lockName);
        return bytes == after.bytes && entries == after.entries;
    }
    std::string text() const
    {
        return std::to_string(bytes.size()) + " bytes beside " + entries.join(QLatin1Char(' ')).toStdString();
    }
};

// A folder of the test's own for IPSet.Ini, its permission bits binding the test as an operator. Public, so that
// the rows of a table can arrange their obstacle.
class IniFileInTwoSteps : public testing::Test
{
public:
    ~IniFileInTwoSteps() override
    {
        readOnlyFolder.reset();
        QFile::setPermissions(path, ReadOnly | QFile::WriteOwner);
        QFile::setPermissions(lockPath, ReadOnly | QFile::WriteOwner);
    }

    // False where the system lets the test write all the same.
    bool makeFolderReadOnly()
    {
        readOnlyFolder.emplace(dir.path());
        return readOnlyFolder->refuses();
    }
    bool makeReadOnly(const QString& file)
    {
        writeBytes(file, file == path ? OldFile : "");
        QFile::setPermissions(file, ReadOnly);
        QFile probe(file);
        return !probe.open(QIODevice::Append);
    }
    bool journalLeft() const { return QFileInfo::exists(InPlaceBackup(path).path()); }
    FolderState state() const { return FolderState::of(path); }

    OwnDataFolder dataFolder;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    QString lockPath = path + QStringLiteral(".lock");
    QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const FilePermissionsApply asAnOperator;
    std::optional<ReadOnlyFolder> readOnlyFolder;
};

struct WayCase {
    const char* name;
    bool inPlace; // the folder takes no new file
};

class IniFileInTwoStepsWay : public IniFileInTwoSteps, public testing::WithParamInterface<WayCase>
{
protected:
    void SetUp() override
    {
        writeBytes(path, OldFile);
        if (GetParam().inPlace && !makeFolderReadOnly())
            GTEST_SKIP() << "this system lets the test write into a read-only folder (as Wine run as root does)";
    }
};

TEST_P(IniFileInTwoStepsWay, KeepsTheOldBytesAndTheLockUntilTheLastStep)
{
    IniFile ini(path);
    ASSERT_EQ(prepared(ini), Preparation::Ready) << ini.failure().toStdString();
    EXPECT_EQ(readBytes(path), OldFile);
    EXPECT_EQ(IniFile(path).tryLock(), FileLock::Outcome::Busy);
    EXPECT_EQ(journalLeft(), GetParam().inPlace);

    ini.finishWrite();
    EXPECT_EQ(readBytes(path), NewFile);
    EXPECT_EQ(IniFile(path).tryLock(), FileLock::Outcome::Held);
    EXPECT_FALSE(journalLeft());
    const QStringList entries = GetParam().inPlace
        ? QStringList { QStringLiteral("IPSet.Ini") }
        : QStringList { QStringLiteral("IPSet.Ini"), QStringLiteral("IPSet.Ini.lock") };
    EXPECT_EQ(state().entries, entries);
}

// As after a send that failed: the prepared bytes go, and nothing of them stays beside the file.
TEST_P(IniFileInTwoStepsWay, LeftBeforeTheLastStepLeavesTheFileAsItWas)
{
    const FolderState before = state();
    {
        IniFile ini(path);
        ASSERT_EQ(prepared(ini), Preparation::Ready) << ini.failure().toStdString();
    }
    EXPECT_TRUE(before.sameAs(state(), QStringLiteral("IPSet.Ini.lock"))) << state().text();
    EXPECT_FALSE(journalLeft());
    EXPECT_EQ(IniFile(path).tryLock(), FileLock::Outcome::Held);
}

const std::vector<WayCase> WayCases = {
    { "ReplacingTheFile", false },
    { "InPlace", true },
};

INSTANTIATE_TEST_SUITE_P(Ways, IniFileInTwoStepsWay, testing::ValuesIn(WayCases), rows::rowName);

struct RefusalCase {
    const char* name;
    // Puts the obstacle in place; a text when this system cannot.
    std::function<std::optional<std::string>(IniFileInTwoSteps&)> arrange;
    std::string reason;
    const char* pipe = nullptr; // the name of a pipe the preparation must not wait on
};

class IniFileInTwoStepsRefusal : public IniFileInTwoSteps, public testing::WithParamInterface<RefusalCase>
{
};

// Whatever stops the first step stops it with the reason, leaving the file, its folder and the lock as they were.
TEST_P(IniFileInTwoStepsRefusal, SaysWhyAndLeavesEverythingAsItWas)
{
    writeBytes(elsewhere, "keep");
    if (const std::optional<std::string> whyNot = GetParam().arrange(*this))
        GTEST_SKIP() << *whyNot;
#ifndef _WIN32
    std::optional<PipeWatchdog> watchdog;
    if (GetParam().pipe)
        watchdog.emplace(dir.filePath(QString::fromLatin1(GetParam().pipe)));
#endif
    const FolderState before = state();
    {
        IniFile ini(path);
        EXPECT_EQ(prepared(ini), Preparation::Failed);
        EXPECT_EQ(ini.failure().toStdString(), GetParam().reason);
    }
#ifndef _WIN32
    if (watchdog) {
        EXPECT_FALSE(watchdog->fired()) << "the preparation waited on the pipe";
    }
#endif
    EXPECT_TRUE(before.sameAs(state(), QStringLiteral("IPSet.Ini.lock"))) << state().text();
    EXPECT_EQ(readBytes(elsewhere), "keep");
    EXPECT_FALSE(journalLeft());
}

// The obstacle, with the old file in place; false where the system lets the test write all the same.
std::function<std::optional<std::string>(IniFileInTwoSteps&)> beside(std::function<bool(IniFileInTwoSteps&)> obstruct)
{
    return [obstruct](IniFileInTwoSteps& test) -> std::optional<std::string> {
        writeBytes(test.path, OldFile);
        if (!obstruct(test))
            return WritesWhereItMayNot;
        return std::nullopt;
    };
}

// In the old file's place.
std::function<std::optional<std::string>(IniFileInTwoSteps&)> instead(std::function<bool(IniFileInTwoSteps&)> obstruct)
{
    return [obstruct](IniFileInTwoSteps& test) -> std::optional<std::string> {
        if (!obstruct(test))
            return WritesWhereItMayNot;
        return std::nullopt;
    };
}

const std::vector<RefusalCase> RefusalCases = {
    { "FolderAtTheLocksName", beside([](IniFileInTwoSteps& test) { return QDir().mkdir(test.lockPath); }),
        "IPSet.Ini.lock 不是普通文件" },
    { "ReadOnlyLockFile", beside([](IniFileInTwoSteps& test) { return test.makeReadOnly(test.lockPath); }),
        systemReason(AccessDenied) },
    { "FolderAtTheLogsName", instead([](IniFileInTwoSteps& test) { return QDir().mkdir(test.path); }),
        "IPSet.Ini 不是普通文件" },
    { "ReadOnlyLog", instead([](IniFileInTwoSteps& test) { return test.makeReadOnly(test.path); }),
        systemReason(AccessDenied) },
#ifndef _WIN32
    { "LinkAtTheLocksName", beside([](IniFileInTwoSteps& test) { return QFile::link(test.elsewhere, test.lockPath); }),
        "IPSet.Ini.lock 不是普通文件" },
    { "LinkToNothingAtTheLocksName", beside([](IniFileInTwoSteps& test) {
         return QFile::link(test.dir.filePath(QStringLiteral("missing")), test.lockPath);
     }),
        "IPSet.Ini.lock 不是普通文件" },
    { "PipeAtTheLocksName", beside([](IniFileInTwoSteps& test) { return makePipe(test.lockPath); }),
        "IPSet.Ini.lock 不是普通文件", "IPSet.Ini.lock" },
    { "LinkAtTheLogsName", instead([](IniFileInTwoSteps& test) { return QFile::link(test.elsewhere, test.path); }),
        "IPSet.Ini 不是普通文件" },
    { "PipeAtTheLogsName", instead([](IniFileInTwoSteps& test) { return makePipe(test.path); }),
        "IPSet.Ini 不是普通文件", "IPSet.Ini" },
#endif
    { "MissingLogInAReadOnlyFolder", instead([](IniFileInTwoSteps& test) { return test.makeFolderReadOnly(); }),
        systemReason(AccessDenied) },
};

INSTANTIATE_TEST_SUITE_P(Cases, IniFileInTwoStepsRefusal, testing::ValuesIn(RefusalCases), rows::rowName);

TEST_F(IniFileInTwoSteps, AnotherWriterHoldingTheLockMakesItBusy)
{
    writeBytes(path, OldFile);
    IniFile otherCopy(path);
    ASSERT_EQ(otherCopy.tryLock(), FileLock::Outcome::Held);
    IniFile ini(path);
    EXPECT_EQ(prepared(ini), Preparation::Busy);
    EXPECT_EQ(readBytes(path), OldFile);
}

#ifndef _WIN32
// The old bytes of a write in place are another user's to read nowhere: not in the shared temporary folder, and in
// a folder of the user's data that only the user may enter, made so where it was open to others.
TEST_F(IniFileInTwoSteps, KeepsTheOldBytesOfAWriteInPlaceWhereOnlyTheUserMayReadThem)
{
    writeBytes(path, OldFile);
    if (!makeFolderReadOnly())
        GTEST_SKIP() << "this system lets the test write into a read-only folder (as Wine run as root does)";
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(JournalFolder(), dataFolder + QStringLiteral("/terminal-config-tool"));
    const QString journal = InPlaceBackup(path).path();
    EXPECT_EQ(QFileInfo(journal).absolutePath(), JournalFolder());
    EXPECT_NE(QFileInfo(journal).absolutePath(), QDir::tempPath());

    constexpr QFile::Permissions OpenToAll = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    for (const bool folderThere : { false, true }) {
        if (folderThere) {
            ASSERT_TRUE(QFile::setPermissions(JournalFolder(), OpenToAll));
        } else {
            ASSERT_FALSE(QFileInfo::exists(JournalFolder()));
        }
        IniFile ini(path);
        ASSERT_EQ(prepared(ini), Preparation::Ready) << ini.failure().toStdString();
        EXPECT_EQ(
            QFile::permissions(JournalFolder()) & ~UserBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            << "folder there before: " << folderThere;
        EXPECT_EQ(QFile::permissions(journal) & ~UserBits, QFile::ReadOwner | QFile::WriteOwner);
        ini.finishWrite();
        EXPECT_FALSE(QFileInfo::exists(journal));
        writeBytes(path, OldFile);
    }
}
#endif

// A tmpfs of four pages on the folder of IPSet.Ini: the first step finds that the new bytes do not fit.
class IniFileInTwoStepsOnAFullDisk : public IniFileInTwoSteps
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        mount = mountFullDisk(dir.path(), whyNot);
        if (!mount)
            GTEST_SKIP() << whyNot;
    }
    void TearDown() override
    {
        readOnlyFolder.reset();
        mount.reset();
    }

    Preparation preparedLongLog(IniFile& ini)
    {
        return ini.prepareString(QStringLiteral("UpdateLog"), QStringLiteral("Log"), QString(200, QLatin1Char('n')));
    }

    std::unique_ptr<ScopedMount> mount;
};

TEST_F(IniFileInTwoStepsOnAFullDisk, ANewFileThatDoesNotFitIsRefused)
{
    writeBytes(path, iniOfSize(3 * PageSize - 100));
    const FolderState before = state();
    {
        IniFile ini(path);
        EXPECT_EQ(preparedLongLog(ini), Preparation::Failed);
        EXPECT_EQ(ini.failure().toStdString(), systemReason(DiskFull));
    }
    EXPECT_TRUE(before.sameAs(state(), QStringLiteral("IPSet.Ini.lock"))) << state().text();
}

// The folder takes no temporary file, and the file written in place would grow past the space left.
TEST_F(IniFileInTwoStepsOnAFullDisk, AWriteInPlaceThatDoesNotFitIsRefused)
{
    writeBytes(path, iniOfSize(2 * PageSize - 100));
    writeBytes(dir.filePath(QStringLiteral("filler")), std::string(2 * PageSize, 'f'));
    const FolderState before = state();
    if (!makeFolderReadOnly())
        GTEST_SKIP() << "this system lets the test write into a read-only folder";
    {
        IniFile ini(path);
        EXPECT_EQ(preparedLongLog(ini), Preparation::Failed);
        EXPECT_EQ(ini.failure().toStdString(), systemReason(DiskFull));
    }
    EXPECT_TRUE(before.sameAs(state(), QStringLiteral("IPSet.Ini.lock"))) << state().text();
    EXPECT_FALSE(journalLeft());
}

} // namespace

} // namespace core
