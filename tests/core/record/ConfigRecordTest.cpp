#include "core/record/ConfigRecord.h"

#include "core/files/CsvReader.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FilePermissionsApply.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#if __has_include(<sys/resource.h>)
#include <csignal>
#include <sys/resource.h>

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

    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("配置记录.csv"));
    ConfigRecord record { path, { QStringLiteral("时间"), QStringLiteral("名称") } };
};

TEST_F(ConfigRecordFile, ANewFileGetsTheMarkAndTheHeaderOnceThenOneLinePerAppend)
{
    append({ QStringLiteral("2026-12-22 04:30:00"), QStringLiteral("普通终端") });
    append({ QStringLiteral("2026-12-22 04:31:05"), QStringLiteral("a,\"b\"") });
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
        // Without the mark the file is no UTF-8, and a last byte that looks like a cut sequence is GBK's.
        ExistingCase { "ForeignWithoutFinalLineEnd", "a;b\n\xB2\xE2\xCA\xD4", "a;b\n\xB2\xE2\xCA\xD4\r\nx,y\r\n" },
        ExistingCase { "Empty", "", Bom + Header + "x,y\r\n" }),
    rowName);

// The file's records, read as strictly as RFC 4180 has them: CR LF after every record, the last included; a quote
// only around a whole field, or doubled inside one. Nothing when the bytes break a rule.
std::optional<std::vector<std::vector<std::string>>> strictCsv(std::string bytes)
{
    if (bytes.starts_with(Bom))
        bytes.erase(0, Bom.size());
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::string field;
        if (bytes[at] == '"') {
            for (++at;; ++at) {
                if (at == bytes.size())
                    return std::nullopt;
                if (bytes[at] == '"' && bytes.compare(at, 2, "\"\"") != 0)
                    break;
                if (bytes[at] == '"')
                    ++at;
                field += bytes[at];
            }
            ++at;
        } else {
            for (; at < bytes.size() && bytes[at] != ',' && bytes[at] != '\r'; ++at) {
                if (bytes[at] == '"' || bytes[at] == '\n')
                    return std::nullopt;
                field += bytes[at];
            }
        }
        record.push_back(field);
        if (at < bytes.size() && bytes[at] == ',') {
            ++at;
            continue;
        }
        if (bytes.compare(at, 2, "\r\n") != 0)
            return std::nullopt;
        at += 2;
        records.push_back(std::exchange(record, {}));
    }
    if (!record.empty())
        return std::nullopt;
    return records;
}

bool isUtf8(const std::string& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

struct TornCase {
    const char* name;
    std::string last; // the last record as the kill left it, after a whole one
    std::string ended; // the same once ended
};

class TornRecord : public ConfigRecordFile, public testing::WithParamInterface<TornCase>
{
};

// A kill cut the last append short, anywhere in the line.
TEST_P(TornRecord, IsEndedKeepingItsBytesAndTheNextRecordReadsWhole)
{
    const std::string whole = Bom + Header + "1,2\r\n";
    writeBytes(path, whole + GetParam().last);
    append({ QStringLiteral("普通终端"), QStringLiteral("a,\"b\"") });

    const std::string after = readBytes(path);
    EXPECT_EQ(after, whole + GetParam().ended + "普通终端,\"a,\"\"b\"\"\"\r\n");
    const auto records = strictCsv(after);
    ASSERT_TRUE(records) << "not strict CSV: " << after;
    EXPECT_EQ(records->back(), (std::vector<std::string> { "普通终端", "a,\"b\"" }));
    EXPECT_TRUE(isUtf8(after));
}

INSTANTIATE_TEST_SUITE_P(Cuts, TornRecord,
    testing::Values(TornCase { "InAPlainField", "3,ab", "3,ab\r\n" },
        TornCase { "InsideQuotes", "3,\"a,b", "3,\"a,b\"\r\n" },
        TornCase { "InsideQuotesAfterADoubledQuote", "3,\"say \"\"hi\"\"", "3,\"say \"\"hi\"\"\"\r\n" },
        TornCase { "RightAfterAClosingQuote", "3,\"a,b\"", "3,\"a,b\"\r\n" },
        // Only the whole file tells that the quote opened a line earlier.
        TornCase { "InsideQuotesOnTheRecordsSecondLine", "3,\"a\r\nb", "3,\"a\r\nb\"\r\n" },
        // 普 is E6 99 AE, 😀 is F0 9F 98 80.
        TornCase { "InAThreeByteCharacter", "3,\xE6\x99", "3,\xEF\xBF\xBD\r\n" },
        TornCase { "InAFourByteCharacter", "3,\xF0\x9F\x98", "3,\xEF\xBF\xBD\r\n" },
        TornCase { "InACharacterInsideQuotes", "3,\"a,\xE6", "3,\"a,\xEF\xBF\xBD\"\r\n" },
        TornCase { "BetweenCrAndLf", "3,4\r", "3,4\r\n" },
        TornCase { "BetweenCrAndLfInsideQuotes", "3,\"a\r", "3,\"a\r\"\r\n" },
        // Saved by a spreadsheet program without a last line break: the line is whole and stays so.
        TornCase { "AfterAWholeCharacter", "3,\"普通,终端\"", "3,\"普通,终端\"\r\n" }),
    rowName);

struct RepairCase {
    const char* name;
    std::string before;
    std::string after;
};

class RecordRepair : public ConfigRecordFile, public testing::WithParamInterface<RepairCase>
{
};

// The plan import's reader decides what the record holds: after the repair, the header is its header and the new
// line its last record, whatever the file ended with.
TEST_P(RecordRepair, LeavesAFileTheReaderReadsWithTheNewLineAsItsLastRecord)
{
    writeBytes(path, GetParam().before);
    append({ QStringLiteral("x"), QStringLiteral("y") });

    const std::string after = readBytes(path);
    EXPECT_EQ(after, GetParam().after);
    const auto read = ReadCsv(QByteArray::fromStdString(after));
    ASSERT_TRUE(std::holds_alternative<CsvTable>(read)) << std::get<CsvFailure>(read).reason.toStdString();
    const auto& table = std::get<CsvTable>(read);
    ASSERT_FALSE(table.records.empty());
    EXPECT_EQ(table.records.back().fields, (QStringList { QStringLiteral("x"), QStringLiteral("y") }));
}

INSTANTIATE_TEST_SUITE_P(Ends, RecordRepair,
    testing::Values(
        // A multi-line field (a plan cell with Alt+Enter, LF in Excel's files) cut right after one of its breaks.
        RepairCase {
            "LineBreakInsideAnOpenQuote", Bom + Header + "1,\"a\r\n", Bom + Header + "1,\"a\r\n\"\r\nx,y\r\n" },
        RepairCase { "LfInsideAnOpenQuote", Bom + Header + "1,\"a\nb\n", Bom + Header + "1,\"a\nb\n\"\r\nx,y\r\n" },
        // The mark is not a character of the first field: a quote right after it opens that field.
        RepairCase { "OpenQuoteRightAfterTheMark", Bom + "\"a,b", Bom + "\"a,b\"\r\nx,y\r\n" },
        RepairCase { "LineBreakInAQuoteRightAfterTheMark", Bom + "\"a\r\n", Bom + "\"a\r\n\"\r\nx,y\r\n" },
        // Excel for Mac ends lines with a lone CR, which the reader takes as a line end.
        RepairCase { "OpenQuoteAfterALoneCr", "时间,名称\r\"a\rb", "时间,名称\r\"a\rb\"\r\nx,y\r\n" },
        RepairCase { "ClosedQuoteAfterALoneCr", "时间,名称\r\"a,\",2\r3,4", "时间,名称\r\"a,\",2\r3,4\r\nx,y\r\n" },
        // Nothing the reader would take as a header: the file is begun anew, or the new line would be its header.
        RepairCase { "MarkOnly", Bom, Bom + Header + "x,y\r\n" },
        RepairCase { "BlankLines", "\r\n\r\n", Bom + Header + "x,y\r\n" },
        // Longer than what takes its place.
        RepairCase { "ManyLinesOfCommas", std::string(20, ',') + "\r\n" + std::string(40, ',') + "\r\n",
            Bom + Header + "x,y\r\n" },
        RepairCase { "MarkAndLinesOfCommas", Bom + ",\r\n,,\n", Bom + Header + "x,y\r\n" },
        RepairCase { "MarkAndEmptyQuotedFields", Bom + "\"\",\"\"\r\n", Bom + Header + "x,y\r\n" },
        RepairCase { "MarkAndAnOpeningQuote", Bom + "\"", Bom + Header + "x,y\r\n" }),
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
        EXPECT_TRUE(message.endsWith(QLatin1Char(')')) && message.size() > fullPath.size() + 3) << error.what();
        EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << error.what();
    }
}

TEST_F(ConfigRecordFile, AFileThatCannotBeOpenedIsReportedWithItsPathAndNothingIsMade)
{
    const QString inMissingFolder = dir.filePath(QStringLiteral("missing/配置记录.csv"));
    expectFailureNaming(ConfigRecord(inMissingFolder, { QStringLiteral("h") }), inMissingFolder);
    EXPECT_FALSE(QFileInfo::exists(inMissingFolder));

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
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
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
    for (const rlim_t room : { rlim_t { 0 }, rlim_t { 3 } }) {
        writeBytes(path, before);
        {
            const FileSizeLimit limit(before.size() + room);
            expectFailureNaming(record, path);
        }
        EXPECT_EQ(readBytes(path), before) << "room for " << room << " bytes";
    }
    append({ QStringLiteral("x"), QStringLiteral("y") });
    EXPECT_EQ(readBytes(path), before + "x,y\r\n") << "the next append";
#else
    GTEST_SKIP() << "no file size limit on this system";
#endif
}

} // namespace

} // namespace core
