/*
 * Puts a folder, a link or a named pipe under the name of a lock file and checks that SystemFile,
 * ReadRegularFile() and FileLock refuse it with the same reason. The fixture makes the thing
 * before the body runs and afterwards checks that a second file, the target of one of the links,
 * kept its bytes. Where a pipe is involved a PipeWatchdog runs beside the test, so that a waiting
 * open becomes a failure instead of a hang. The last test covers a pipe that already has a reader,
 * where an open for writing would not wait.
 */
#include "core/files/FileLock.h"
#include "core/files/SystemFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"
#ifndef _WIN32
#include "tests/core/files/PipeWatchdog.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Whatever has the name IPSet.Ini.lock; it is refused with this reason, naming the file.
const QString Refusal = QStringLiteral("IPSet.Ini.lock 不是普通文件");

struct NotAFileCase {
    const char* name;
    // Puts the thing under the name; a text when this system cannot.
    std::function<std::optional<std::string>(const QString& path, const QString& elsewhere)> place;
    // Set for a case whose name is a pipe, so that SetUp() starts a watchdog; folders and links
    // cannot make an open wait.
    bool pipe = false;
};

class NotAFile : public testing::TestWithParam<NotAFileCase>
{
protected:
    void SetUp() override
    {
        writeBytes(elsewhere, "keep");
        // The skip leaves SetUp() here, before a watchdog is made; the body is not run, but
        // TearDown() still is.
        if (const std::optional<std::string> whyNot = GetParam().place(path, elsewhere))
            GTEST_SKIP() << *whyNot;
#ifndef _WIN32
        if (GetParam().pipe)
            watchdog = std::make_unique<PipeWatchdog>(path);
#endif
    }
    void TearDown() override
    {
#ifndef _WIN32
        // Null for folders and links, and for a pipe case that was skipped.
        if (watchdog) {
            EXPECT_FALSE(watchdog->fired()) << "an opening waited on the pipe";
            // Joins the watchdog's thread, which opens the pipe by its name, before dir removes
            // the folder.
            watchdog.reset();
        }
#endif
        EXPECT_EQ(readBytes(elsewhere), "keep") << "written through the name";
    }

    QTemporaryDir dir;
    // Built from dir, so dir has to stay declared above it.
    QString path = dir.filePath(QStringLiteral("IPSet.Ini.lock"));
    QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
#ifndef _WIN32
    std::unique_ptr<PipeWatchdog> watchdog;
#endif
};

// Each way of the tool's to open a file of its own: none waits on a pipe, follows a link or opens a folder.
TEST_P(NotAFile, IsRefusedByEveryOpeningWithAReasonNamingIt)
{
    SystemFile written(path, SystemFile::Opening::Existing);
    EXPECT_FALSE(written.isOpen());
    EXPECT_EQ(written.failure(), Refusal);

    QString failure;
    EXPECT_FALSE(ReadRegularFile(path, failure).has_value());
    EXPECT_EQ(failure, Refusal);

    for (const FileLock::Opening opening :
        { FileLock::Opening::Existing, FileLock::Opening::CreateIfMissing, FileLock::Opening::KeptForTheLock }) {
        FileLock lock(path, opening);
        EXPECT_EQ(lock.tryLock(), FileLock::Outcome::Unavailable);
        EXPECT_EQ(lock.failure(), Refusal);
        // The refusal comes from the kind of the thing, so it must not pass for a denied creation,
        // not even with CreateIfMissing.
        EXPECT_FALSE(lock.creationDenied());
    }
}

const std::vector<NotAFileCase> NotAFileCases = {
    { "Folder",
        [](const QString& path, const QString&) -> std::optional<std::string> {
            EXPECT_TRUE(QDir().mkdir(path));
            return std::nullopt;
        } },
#ifndef _WIN32
    { "LinkToAFile",
        [](const QString& path, const QString& elsewhere) -> std::optional<std::string> {
            EXPECT_TRUE(QFile::link(elsewhere, path));
            return std::nullopt;
        } },
    { "LinkToNothing",
        [](const QString& path, const QString& elsewhere) -> std::optional<std::string> {
            // The target does not exist, so an open that followed the link and creates what is
            // missing would make a new file there.
            EXPECT_TRUE(QFile::link(elsewhere + QStringLiteral(".missing"), path));
            return std::nullopt;
        } },
    { "PipeWithoutAReader",
        [](const QString& path, const QString&) -> std::optional<std::string> {
            if (!makePipe(path))
                return "no named pipe can be made here";
            return std::nullopt;
        },
        true },
#endif
};

INSTANTIATE_TEST_SUITE_P(Cases, NotAFile, testing::ValuesIn(NotAFileCases), rows::rowName);

#ifndef _WIN32
// With a reader at its other end, a pipe opens for writing at once: it is its kind that refuses it.
TEST(NotAFile, APipeWithAReaderIsRefusedAndNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IPSet.Ini"));
    ASSERT_TRUE(makePipe(path));
    const PipeWatchdog watchdog(path);
    // O_NONBLOCK lets the reading end open though nobody writes yet; without it this line would
    // itself wait for a writer.
    const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SystemFile written(path, SystemFile::Opening::Existing);
    EXPECT_FALSE(written.isOpen());
    EXPECT_EQ(written.failure(), QStringLiteral("IPSet.Ini 不是普通文件"));
    char byte = 0;
    // Zero means an empty pipe with no writing end open. A byte written would give 1, and a
    // writing end still held would give -1.
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "something was written into the pipe";
    ::close(reader);
    EXPECT_FALSE(watchdog.fired());
}
#endif

} // namespace

} // namespace core
