#include "core/files/FileLock.h"
#include "core/files/SystemFile.h"
#include "tests/support/FileBytes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace core
{

namespace
{

using namespace std::chrono_literals;
using Outcome = FileLock::Outcome;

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

// Windows' locks bar other handles from what they cover; the file's own bytes must stay free.
TEST_F(FileLockTest, LeavesTheLockedFileFreeToReadAndWrite)
{
    writeBytes(path, "old");
    FileLock lock(path, FileLock::Opening::Existing);
    ASSERT_EQ(lock.tryLock(), Outcome::Held);
    SystemFile file(path, SystemFile::Opening::Existing);
    ASSERT_TRUE(file.isOpen()) << file.failure().toStdString();
    EXPECT_TRUE(file.setContents(QByteArrayLiteral("new bytes")));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readBytes(path), "new bytes");
}

TEST_F(FileLockTest, AMissingFileIsUnavailableAndNotMade)
{
    FileLock lock(path, FileLock::Opening::Existing);
    EXPECT_EQ(lock.tryLock(), Outcome::Unavailable);
    EXPECT_FALSE(lock.failure().isEmpty());
    EXPECT_FALSE(lock.accessDenied());
    EXPECT_FALSE(QFileInfo::exists(path));
}

#ifndef _WIN32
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
