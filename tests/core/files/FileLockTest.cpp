#include "core/files/FileLock.h"
#include "core/files/SystemFile.h"
#include "os/ErrorText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/RowNames.h"
#include "tests/support/SystemErrorCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace core
{

namespace
{

using namespace std::chrono_literals;
using Outcome = FileLock::Outcome;
using rows::PrintTo;

class FileLockTest : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("IPSet.Ini.lock"));
};

// Two opens in one process stand for two copies of the tool: each open is a holder of its own.
TEST_F(FileLockTest, OneOpenHoldsItAtATimeUntilItGoes)
{
    {
        FileLock first(path, FileLock::Opening::CreateIfMissing);
        ASSERT_EQ(first.tryLock(), Outcome::Held);
        FileLock second(path, FileLock::Opening::CreateIfMissing);
        EXPECT_EQ(second.tryLock(), Outcome::Busy);
        EXPECT_EQ(second.lock(50ms), Outcome::Busy);
        EXPECT_EQ(first.tryLock(), Outcome::Held) << "asked again by its holder";
    }
    FileLock next(path, FileLock::Opening::Existing);
    EXPECT_EQ(next.tryLock(), Outcome::Held);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the lock file stays";
}

// Windows' locks bar other handles from what they cover; the file's own bytes must stay free. A classic POSIX lock
// would go as soon as any descriptor of the file in the process closed.
TEST_F(FileLockTest, LeavesTheLockedFileFreeToReadAndWriteAndOtherOpensClosingKeepIt)
{
    writeBytes(path, "old");
    FileLock lock(path, FileLock::Opening::Existing);
    ASSERT_EQ(lock.tryLock(), Outcome::Held);
    SystemFile file(path, SystemFile::Opening::Existing);
    ASSERT_TRUE(file.isOpen()) << file.failure().toStdString();
    EXPECT_TRUE(file.setContents(QByteArrayLiteral("new bytes")));
    EXPECT_TRUE(file.close());
    QString failure;
    EXPECT_EQ(ReadRegularFile(path, failure), QByteArrayLiteral("new bytes")) << failure.toStdString();
    EXPECT_EQ(readBytes(path), "new bytes");
    FileLock second(path, FileLock::Opening::Existing);
    EXPECT_EQ(second.tryLock(), Outcome::Busy);
}

TEST_F(FileLockTest, AMissingFileIsUnavailableAndNotMade)
{
    FileLock lock(path, FileLock::Opening::Existing);
    EXPECT_EQ(lock.tryLock(), Outcome::Unavailable);
    EXPECT_FALSE(lock.failure().isEmpty());
    EXPECT_FALSE(lock.creationDenied());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A lock that only a writer can take: a user who may only read the file is refused with the system's reason, not
// let in to keep the writers out.
TEST_F(FileLockTest, AFileThisUserMayNotWriteIsRefusedWithItsReason)
{
    writeBytes(path, "");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther));
    const auto writableAgain = qScopeGuard([&] { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); });
    const FilePermissionsApply asAnOperator;
    if (QFile probe(path); probe.open(QIODevice::Append))
        GTEST_SKIP() << "this system lets the test write a read-only file (as Wine run as root does)";
    for (const FileLock::Opening opening : { FileLock::Opening::Existing, FileLock::Opening::KeptForTheLock }) {
        FileLock lock(path, opening);
        EXPECT_EQ(lock.tryLock(), Outcome::Unavailable);
        EXPECT_EQ(lock.failure().toStdString(), os::ErrorText(AccessDenied));
        EXPECT_FALSE(lock.creationDenied());
    }
}

// Where the folder takes no new file, a missing lock file is told from one that cannot be written.
TEST_F(FileLockTest, AMissingFileInAFolderThatTakesNoneIsSaidSo)
{
    const ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.refuses())
        GTEST_SKIP() << "this system lets the test write into a read-only folder (as Wine run as root does)";
    FileLock lock(path, FileLock::Opening::KeptForTheLock);
    EXPECT_EQ(lock.tryLock(), Outcome::Unavailable);
    EXPECT_EQ(lock.failure().toStdString(), os::ErrorText(AccessDenied));
    EXPECT_TRUE(lock.creationDenied());
    EXPECT_FALSE(QFileInfo::exists(path));
}

#ifndef _WIN32
struct ModeCase {
    const char* name;
    QFile::Permissions before;
    QFile::Permissions after;
};

class KeptForTheLockMode : public FileLockTest, public testing::WithParamInterface<ModeCase>
{
};

// Anyone who may read the file can hold a lock for reading on it, which keeps every writer out.
TEST_P(KeptForTheLockMode, LetsOnlyThoseWhoMayWriteItReadIt)
{
    writeBytes(path, "");
    ASSERT_TRUE(QFile::setPermissions(path, GetParam().before));
    FileLock lock(path, FileLock::Opening::KeptForTheLock);
    EXPECT_EQ(lock.tryLock(), Outcome::Held);
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), GetParam().after);
}

constexpr QFile::Permissions OwnerReadWrite = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions GroupReadWrite = QFile::ReadGroup | QFile::WriteGroup;
constexpr QFile::Permissions OthersReadWrite = QFile::ReadOther | QFile::WriteOther;

const std::vector<ModeCase> ModeCases = {
    { "ReadableByAll", OwnerReadWrite | QFile::ReadGroup | QFile::ReadOther, OwnerReadWrite },
    { "GroupWritesOthersRead", OwnerReadWrite | GroupReadWrite | QFile::ReadOther, OwnerReadWrite | GroupReadWrite },
    { "AllWrite", OwnerReadWrite | GroupReadWrite | OthersReadWrite,
        OwnerReadWrite | GroupReadWrite | OthersReadWrite },
    { "OwnerOnly", OwnerReadWrite, OwnerReadWrite },
};

INSTANTIATE_TEST_SUITE_P(Cases, KeptForTheLockMode, testing::ValuesIn(ModeCases), rows::rowName);

TEST_F(FileLockTest, ALinkUnderTheNameIsNotFollowed)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(elsewhere, path));
    FileLock lock(path, FileLock::Opening::CreateIfMissing);
    EXPECT_EQ(lock.tryLock(), Outcome::Unavailable);
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
}
#endif

} // namespace

} // namespace core
