/*
 * Runs ConfigRecord's append on real files in a temporary folder and compares the bytes left on
 * disk. A new or empty file must get the mark and the header before its first line; a file with
 * content must only grow. The failure tests go through expectFailureNaming, which demands an
 * exception with the path and a reason, and then check that what was there before is still there.
 */
#include "core/ConfigRecord.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/RowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#if __has_include(<sys/resource.h>)
#include <csignal>
#include <sys/resource.h>

// Without this header there is no limit to set, and the short write test skips itself.
#define HAVE_FILE_SIZE_LIMIT 1
#endif

namespace core
{

namespace
{

using rows::PrintTo;
using rows::rowName;

const std::string Bom = "\xEF\xBB\xBF";
const std::string Header = "时间,名称\r\n";

class ConfigRecordFile : public testing::Test
{
protected:
    void append(const QStringList& values) { record.append(values); }

    // The order of these members matters: path is taken from dir, and record is built from path.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("配置记录.csv"));
    ConfigRecord record { path, { QStringLiteral("时间"), QStringLiteral("名称") } };
};

TEST_F(ConfigRecordFile, ANewFileGetsTheMarkAndTheHeaderOnceThenOneLinePerAppend)
{
    append({ QStringLiteral("2026-12-22 04:30:00"), QStringLiteral("普通终端") });
    append({ QStringLiteral("2026-12-22 04:31:05"), QStringLiteral("a,\"b\"") });
    // The value a,"b" holds a comma and quotes, so it is wrapped in quotes and its own quotes are
    // doubled.
    EXPECT_EQ(
        readBytes(path), Bom + Header + "2026-12-22 04:30:00,普通终端\r\n" + "2026-12-22 04:31:05,\"a,\"\"b\"\"\"\r\n");
}

struct ExistingCase {
    const char* name;
    std::string before;
    std::string after;
};

class ExistingRecord : public ConfigRecordFile, public testing::WithParamInterface<ExistingCase>
{
};

TEST_P(ExistingRecord, KeepsEveryByteItHadAndGrowsByWholeLines)
{
    writeBytes(path, GetParam().before);
    append({ QStringLiteral("x"), QStringLiteral("y") });
    EXPECT_EQ(readBytes(path), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Files, ExistingRecord,
    testing::Values(ExistingCase { "Ours", Bom + Header + "1,2\r\n", Bom + Header + "1,2\r\nx,y\r\n" },
        // Someone else's lines, without a mark or with LF alone: appended to as they are.
        ExistingCase { "Foreign", "a;b\n\xB2\xE2\xCA\xD4\n", "a;b\n\xB2\xE2\xCA\xD4\nx,y\r\n" },
        // An editor that saved without a final line end must not glue the new line to the old one.
        ExistingCase { "NoFinalLineEnd", Bom + Header + "1,2", Bom + Header + "1,2\r\nx,y\r\n" },
        ExistingCase { "Empty", "", Bom + Header + "x,y\r\n" }),
    rowName);

// The message names the file with its full path and the system's reason.
void expectFailureNaming(const ConfigRecord& record, const QString& path)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    try {
        record.append({ QStringLiteral("x"), QStringLiteral("y") });
        ADD_FAILURE() << "written";
    } catch (const std::runtime_error& error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.startsWith(fullPath + QStringLiteral(" ("))) << error.what();
        // The path, " (" and ")" make the path's length plus 3, so a longer message has a reason
        // between the brackets.
        EXPECT_TRUE(message.endsWith(QLatin1Char(')')) && message.size() > fullPath.size() + 3) << error.what();
        EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << error.what();
    }
}

TEST_F(ConfigRecordFile, AFileThatCannotBeOpenedIsReportedWithItsPathAndNothingIsMade)
{
    const QString inMissingFolder = dir.filePath(QStringLiteral("missing/配置记录.csv"));
    expectFailureNaming(ConfigRecord(inMissingFolder, { QStringLiteral("h") }), inMissingFolder);
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));

    // A folder in the record's place cannot be opened for writing, and it must still be a folder
    // afterwards.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("配置记录.csv")));
    expectFailureNaming(record, path);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(ConfigRecordFile, AReadOnlyRecordKeepsItsBytes)
{
    const std::string before = Bom + Header + "1,2\r\n";
    writeBytes(path, before);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    {
        const FilePermissionsApply asAnOperator;
        // Tries a plain open first, because the failure expected below cannot happen where the
        // permission is not enforced. The file is closed again at the end of this if statement,
        // before the record tries.
        if (QFile file(path); file.open(QIODevice::Append))
            GTEST_SKIP() << "this system lets the test write a read-only file (as Wine run as root does)";
        expectFailureNaming(record, path);
    }
    EXPECT_EQ(readBytes(path), before);
}

#ifdef HAVE_FILE_SIZE_LIMIT
// A file size limit a few bytes past the old end lets the system write only part of the line.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it leaves
        // the write to fail with an error that the record can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so the signal stays ignored for as long as the
        // limit holds.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};
#endif

TEST_F(ConfigRecordFile, AShortWriteIsCutOffSoTheFileKeepsItsOldBytes)
{
#ifdef HAVE_FILE_SIZE_LIMIT
    const std::string before = Bom + Header + "1,2\r\n";
    // The line "x,y\r\n" is 5 bytes long: with room for 0 nothing of it fits, with room for 3 only
    // a part does, which must be gone afterwards.
    for (const rlim_t room : { rlim_t { 0 }, rlim_t { 3 } }) {
        writeBytes(path, before);
        {
            // The limit covers the whole process, so it ends with this scope, before the file is
            // read back and written again.
            const FileSizeLimit limit(before.size() + room);
            expectFailureNaming(record, path);
        }
        EXPECT_EQ(readBytes(path), before) << "room for " << room << " bytes";
    }
    // The same record object must still work after its failed attempts.
    append({ QStringLiteral("x"), QStringLiteral("y") });
    EXPECT_EQ(readBytes(path), before + "x,y\r\n") << "the next append";
#else
    GTEST_SKIP() << "no file size limit on this system";
#endif
}

} // namespace

} // namespace core
