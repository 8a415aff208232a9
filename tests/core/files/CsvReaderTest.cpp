#include "core/files/CsvReader.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <variant>

namespace
{

using rows::PrintTo;
using rows::rowName;

// The result as one text, a line per record with its line number, each field in brackets so that blanks and
// line breaks inside a field show.
std::string shown(const std::variant<core::CsvTable, core::CsvFailure>& result)
{
    if (const auto* failure = std::get_if<core::CsvFailure>(&result))
        return "line " + std::to_string(failure->line) + ": " + failure->reason.toStdString();
    const auto fieldsShown = [](const QStringList& fields) {
        std::string text = " ";
        for (const QString& field : fields)
            text += "[" + field.toStdString() + "]";
        return text;
    };
    const auto& table = std::get<core::CsvTable>(result);
    std::string text = "header" + fieldsShown(table.header) + "\n";
    for (const core::CsvRecord& record : table.records)
        text += std::to_string(record.line) + fieldsShown(record.fields) + "\n";
    return text;
}

struct CsvCase {
    const char* name;
    QByteArray bytes;
    std::string read;
};

class CsvFile : public testing::TestWithParam<CsvCase>
{
};

TEST_P(CsvFile, ReadsAsASpreadsheetProgramSavedIt)
{
    EXPECT_EQ(shown(core::ReadCsv(GetParam().bytes)), GetParam().read);
}

const std::string Plan = "header [名称][IP]\n2 [本地连接][10.0.0.1]\n";

INSTANTIATE_TEST_SUITE_P(Encodings, CsvFile,
    testing::Values(CsvCase { "Utf8WithMark", QByteArrayLiteral("\xEF\xBB\xBF名称,IP\r\n本地连接,10.0.0.1\r\n"), Plan },
        CsvCase { "Utf8", QByteArrayLiteral("名称,IP\r\n本地连接,10.0.0.1\r\n"), Plan },
        // As Excel on Chinese Windows saves "CSV (逗号分隔)".
        CsvCase {
            "Gbk", QByteArrayLiteral("\xC3\xFB\xB3\xC6,IP\r\n\xB1\xBE\xB5\xD8\xC1\xAC\xBD\xD3,10.0.0.1\r\n"), Plan },
        CsvCase { "GbkQuoted", QByteArrayLiteral("\xB1\xB8\xD7\xA2\r\n\"\xD2\xBB\xC2\xA5,\xB4\xF3\xCC\xFC\"\r\n"),
            "header [备注]\n2 [一楼,大厅]\n" },
        // Only the first mark is the encoding's; one more is a character of the text.
        CsvCase {
            "MarkAfterTheMark", QByteArrayLiteral("\xEF\xBB\xBF\xEF\xBB\xBF名称\r\n"), "header [\xEF\xBB\xBF名称]\n" },
        // Excel's "Unicode 文本".
        CsvCase { "Utf16LittleEndian",
            QByteArrayLiteral("\xFF\xFE"
                              "a\0,\0b\0"),
            "line 0: 文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）" },
        CsvCase { "Utf16BigEndian", QByteArrayLiteral("\xFE\xFF\0a\0,\0b"),
            "line 0: 文件是 UTF-16（Unicode 文本）编码，请另存为 CSV（逗号分隔）" },
        // A lead byte of GBK before a line break: neither encoding has it.
        CsvCase {
            "NeitherUtf8NorGbk", QByteArrayLiteral("名称\r\n\xB1\r\n"), "line 0: 文件既不是 UTF-8 也不是 GBK 编码" },
        CsvCase { "GbkAfterTheUtf8Mark", QByteArrayLiteral("\xEF\xBB\xBF\xC3\xFB\xB3\xC6\r\n"),
            "line 0: 文件标明是 UTF-8 编码，其中却有不是 UTF-8 的字节" }),
    rowName);

INSTANTIATE_TEST_SUITE_P(Quoting, CsvFile,
    testing::Values(CsvCase { "Comma", QByteArrayLiteral("a,b\r\n\"1,2\",3\r\n"), "header [a][b]\n2 [1,2][3]\n" },
        CsvCase { "DoubledQuotes", QByteArrayLiteral("a,b,c\r\n\"say \"\"hi\"\"\",\"\"\"\",\"\"\r\n"),
            "header [a][b][c]\n2 [say \"hi\"][\"][]\n" },
        // The line numbers count the breaks inside quotes: the record after this one starts on line 6.
        CsvCase { "LineBreaks", QByteArrayLiteral("名称,备注\r\n\"a\r\nb\",\"c\nd\ne\"\r\nx,y\r\n"),
            "header [名称][备注]\n2 [a\r\nb][c\nd\ne]\n6 [x][y]\n" },
        CsvCase { "UnquotedAsTheyAre", QByteArrayLiteral("a,b,c\r\n say \"hi\" , 1 ,d\"e\r\n"),
            "header [a][b][c]\n2 [ say \"hi\" ][ 1 ][d\"e]\n" },
        // What follows the closing quote is kept, as Excel does.
        CsvCase {
            "TextAfterTheClosingQuote", QByteArrayLiteral("a,b\r\n\"1,2\"3 ,4\r\n"), "header [a][b]\n2 [1,23 ][4]\n" },
        CsvCase { "UnclosedQuote", QByteArrayLiteral("名称,IP\r\na,b\r\nc,\"d\r\ne,f\r\n"), "line 3: 引号没有闭合" },
        // The field starts on the line the quoted break before it led to.
        CsvCase {
            "UnclosedQuoteAfterALineBreak", QByteArrayLiteral("a,b\r\n\"1\n2\",\"3\r\n"), "line 3: 引号没有闭合" }),
    rowName);

INSTANTIATE_TEST_SUITE_P(Lines, CsvFile,
    testing::Values(
        CsvCase { "CrLf", QByteArrayLiteral("a,b\r\n1,2\r\n3,4\r\n"), "header [a][b]\n2 [1][2]\n3 [3][4]\n" },
        CsvCase { "Lf", QByteArrayLiteral("a,b\n1,2\n3,4\n"), "header [a][b]\n2 [1][2]\n3 [3][4]\n" },
        CsvCase { "LoneCr", QByteArrayLiteral("a,b\r1,2\r3,4\r"), "header [a][b]\n2 [1][2]\n3 [3][4]\n" },
        CsvCase { "NoFinalLineEnd", QByteArrayLiteral("a,b\r\n1,2"), "header [a][b]\n2 [1][2]\n" },
        // Excel ends shorter rows with commas up to the widest one.
        CsvCase { "EmptyFieldsAtTheEnd", QByteArrayLiteral("a,b,\r\n1,,\r\n"), "header [a][b][]\n2 [1][][]\n" },
        // Lines with nothing in any field are skipped, also before the header; the numbers keep counting them.
        CsvCase { "EmptyLinesSkipped", QByteArrayLiteral("\r\n,,\r\na,b\r\n\r\n,\r\n\"\",\"\"\n1,2\r\n\r\n"),
            "header [a][b]\n7 [1][2]\n" },
        CsvCase { "HeaderOnly", QByteArrayLiteral("名称,IP\r\n"), "header [名称][IP]\n" },
        CsvCase { "Empty", QByteArray(), "line 0: 文件中没有表头" },
        CsvCase { "MarkOnly", QByteArrayLiteral("\xEF\xBB\xBF"), "line 0: 文件中没有表头" },
        CsvCase { "EmptyLinesOnly", QByteArrayLiteral("\r\n,,\r\n\r\n"), "line 0: 文件中没有表头" }),
    rowName);

struct LimitCase {
    const char* name;
    QByteArray bytes;
    std::size_t records;
    bool cut;
};

class CsvLimit : public testing::TestWithParam<LimitCase>
{
};

// Reading stops at the first record past the limit; empty lines after the last allowed one are no record.
TEST_P(CsvLimit, StopsAtTheFirstRecordPastTheLimitBelowTheHeader)
{
    const auto read = core::ReadCsv(GetParam().bytes, 2);
    ASSERT_TRUE(std::holds_alternative<core::CsvTable>(read)) << shown(read);
    const auto& table = std::get<core::CsvTable>(read);
    EXPECT_EQ(table.header, QStringList { QStringLiteral("a") });
    EXPECT_EQ(table.records.size(), GetParam().records);
    EXPECT_EQ(table.cut, GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Records, CsvLimit,
    testing::Values(LimitCase { "BelowTheLimit", QByteArrayLiteral("a\r\n1\r\n"), 1, false },
        LimitCase { "AtTheLimit", QByteArrayLiteral("a\r\n1\r\n2\r\n"), 2, false },
        LimitCase { "AtTheLimitThenEmptyLines", QByteArrayLiteral("\r\na\r\n1\r\n\r\n2\r\n,,\r\n\r\n"), 2, false },
        LimitCase { "OnePast", QByteArrayLiteral("a\r\n1\r\n2\r\n3\r\n"), 2, true },
        // A quote left open further on is not read at all.
        LimitCase { "PastAndUnreadBeyond", QByteArrayLiteral("a\r\n1\r\n2\r\n3\r\n\"4\r\n"), 2, true }),
    rowName);

} // namespace
