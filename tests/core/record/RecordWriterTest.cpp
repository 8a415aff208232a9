/*
 * Checks that lines given to a RecordWriter reach their record files whole and in order, and that
 * failures get back to the caller. Lines go in through append, and the tests read the files only
 * after drain, appendNow or the writer's destruction, each of which must leave the earlier lines
 * on the disk. A failed append is reported by the failed signal once the caller's thread handles
 * its events, while a failed appendNow is told by its return value alone. The files are read back
 * through ReadCsv, so a torn or merged line shows up as a wrong record.
 */
#include "core/record/RecordWriter.h"
#include "core/files/CsvReader.h"
#include "os/ErrorText.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/SystemErrorCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

namespace core
{

namespace
{

const QStringList Header { QStringLiteral("时间"), QStringLiteral("名称") };

// Each line with a comma, quotes and a line break, so that a line written in parts or merged reads otherwise.
QStringList numberedLine(int number)
{
    return { QString::number(number), QStringLiteral("第%1行,\"东\"侧\n二楼").arg(number) };
}

std::vector<QStringList> numberedLines(int first, int count)
{
    std::vector<QStringList> lines;
    for (int number = first; number < first + count; ++number)
        lines.push_back(numberedLine(number));
    return lines;
}

// The lines of the record as the plan import reads them, after its header.
std::vector<QStringList> linesOf(const QString& path)
{
    const auto read = ReadCsv(QByteArray::fromStdString(readBytes(path)));
    if (const auto* failure = std::get_if<CsvFailure>(&read)) {
        ADD_FAILURE() << failure->reason.toStdString();
        // Returning here keeps std::get below from throwing; the failure is already recorded.
        return {};
    }
    const auto& table = std::get<CsvTable>(read);
    // A header written a second time would not fail here but appear as an extra record in the
    // caller's comparison.
    EXPECT_EQ(table.header, Header);
    std::vector<QStringList> lines;
    for (const CsvRecord& record : table.records)
        lines.push_back(record.fields);
    return lines;
}

std::vector<QStringList> joined(std::vector<QStringList> lines, const std::vector<QStringList>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// ConfigRecord's message for a file that its folder refuses to make.
QString refusal(const QString& path)
{
    // Both values go into one arg call, so a % sequence in the path is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()),
        QString::fromStdString(os::ErrorText(AccessDenied)));
}

struct Failure {
    QString path;
    QString reason;
    bool onTheCallersThread;

    // Compares the thread flag too, so a failure with the right text emitted on the wrong thread
    // does not match.
    bool operator==(const Failure&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Failure.
void PrintTo(const Failure& failure, std::ostream* out)
{
    *out << failure.path.toStdString() << ": " << failure.reason.toStdString()
         << (failure.onTheCallersThread ? "" : " (on another thread)");
}

class RecordWriterLines : public testing::Test
{
protected:
    // The writer's failures so far, each with whether failed() was emitted on the thread that gave the lines.
    void listen(RecordWriter& writer)
    {
        // The direct connection runs the lambda on whichever thread emits. A queued one would move
        // the call to the writer's thread first, and the comparison inside would hold even for a
        // wrong emission.
        QObject::connect(
            &writer, &RecordWriter::failed, &writer,
            [this, &writer](const QString& path, const QString& reason) {
                failures.push_back({ path, reason, QThread::currentThread() == writer.thread() });
            },
            Qt::DirectConnection);
    }

    // A path in a folder that takes no new file. The writer must be made afterwards: its thread then starts bound
    // by the folder's permissions as this one is, also when the tests run as root.
    std::optional<QString> refusedPath()
    {
        const QString folder = dir.filePath(QStringLiteral("只读"));
        if (!QDir(dir.path()).mkdir(QStringLiteral("只读")))
            return std::nullopt;
        // Held by the fixture and not by this function, so the folder is still guarded when the
        // test body writes to it.
        readOnlyFolder.emplace(folder);
        if (!readOnlyFolder->refuses())
            return std::nullopt;
        return QDir(folder).filePath(QStringLiteral("配置记录.csv"));
    }

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("配置记录.csv"));
    // Its folder does not exist yet; a test that writes here makes it first.
    QString otherPath = dir.filePath(QStringLiteral("另一个/配置记录.csv"));
    // Declared after dir and so destroyed before it, which ends the guard before the temporary
    // folder is removed.
    std::optional<ReadOnlyFolder> readOnlyFolder;
    std::vector<Failure> failures;
};

constexpr int ManyLines = 300;

TEST_F(RecordWriterLines, AreOnTheDiskWholeAndInTheirOrderOnceDrainReturns)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("另一个")));
    RecordWriter writer(Header);
    for (const QStringList& line : numberedLines(0, ManyLines))
        writer.append(line[0].toInt() % 3 == 0 ? otherPath : path, line);
    writer.drain();

    std::vector<QStringList> toPath;
    std::vector<QStringList> toOtherPath;
    for (const QStringList& line : numberedLines(0, ManyLines))
        (line[0].toInt() % 3 == 0 ? toOtherPath : toPath).push_back(line);
    EXPECT_EQ(linesOf(path), toPath);
    EXPECT_EQ(linesOf(otherPath), toOtherPath);
}

TEST_F(RecordWriterLines, AreAllOnTheDiskOnceTheWriterIsGone)
{
    {
        // The inner scope destroys the writer with no drain before it, so the destructor alone has
        // to finish the 300 lines.
        RecordWriter writer(Header);
        for (const QStringList& line : numberedLines(0, ManyLines))
            writer.append(path, line);
    }
    EXPECT_EQ(linesOf(path), numberedLines(0, ManyLines));
}

// The download's own line, which must be on the disk before the window says that the download is done.
TEST_F(RecordWriterLines, AppendNowReturnsWithItsLineOnTheDiskAfterEveryLineGivenBeforeIt)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("另一个")));
    RecordWriter writer(Header);
    for (const QStringList& line : numberedLines(0, ManyLines))
        writer.append(path, line);
    writer.append(otherPath, numberedLine(ManyLines));

    // An empty string means that the line was written. No drain follows, since the reads below
    // test what appendNow itself guarantees.
    EXPECT_EQ(writer.appendNow(path, numberedLine(ManyLines + 1)), QString());
    EXPECT_EQ(linesOf(path), joined(numberedLines(0, ManyLines), { numberedLine(ManyLines + 1) }));
    EXPECT_EQ(linesOf(otherPath), numberedLines(ManyLines, 1)) << "a line to another record given before it";

    writer.append(path, numberedLine(ManyLines + 2));
    writer.drain();
    EXPECT_EQ(linesOf(path), joined(numberedLines(0, ManyLines), numberedLines(ManyLines + 1, 2)));
}

TEST_F(RecordWriterLines, AFailureComesToTheCallersThreadWithThePathAndTheReasonAndTheNextLinesAreWritten)
{
    // Has to come before the writer is made, as refusedPath asks. Without a folder that really
    // refuses, the test is skipped and not passed.
    const std::optional<QString> refused = refusedPath();
    if (!refused)
        GTEST_SKIP() << WritesWhereItMayNot;
    RecordWriter writer(Header);
    listen(writer);
    writer.append(path, numberedLine(0));
    // Sits between two lines that can be written, so the test also shows that a failure does not
    // stop the one after it.
    writer.append(*refused, numberedLine(1));
    writer.append(path, numberedLine(2));
    writer.drain();

    EXPECT_EQ(failures, std::vector<Failure> {}) << "heard before this thread's event loop ran";
    // Delivers what was posted to this thread without running an event loop; the list above is
    // still empty because nothing had done so yet.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failures, (std::vector<Failure> { { *refused, refusal(*refused), true } }));
    EXPECT_EQ(linesOf(path), (std::vector<QStringList> { numberedLine(0), numberedLine(2) }));
    EXPECT_FALSE(QFileInfo::exists(*refused));
}

TEST_F(RecordWriterLines, AppendNowReturnsItsFailureAndReportsItNoMore)
{
    const std::optional<QString> refused = refusedPath();
    if (!refused)
        GTEST_SKIP() << WritesWhereItMayNot;
    RecordWriter writer(Header);
    listen(writer);
    writer.append(path, numberedLine(0));

    EXPECT_EQ(writer.appendNow(*refused, numberedLine(1)), refusal(*refused));
    EXPECT_EQ(linesOf(path), numberedLines(0, 1)) << "the line given before it";
    // Drain and event delivery give a second report of the same failure every chance to arrive;
    // without them the empty list would prove nothing.
    writer.drain();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failures, std::vector<Failure> {});
}

} // namespace

} // namespace core
