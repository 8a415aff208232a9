#include "core/files/CsvLine.h"
#include "core/files/CsvReader.h"
#include "core/record/ConfigRecord.h"
#include "core/record/RecordColumns.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QStringPrinting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace core
{

namespace
{

// A line as a download writes it, with what a plan cell can carry into it: a line break (Alt+Enter, LF in
// Excel's files), commas and quotes.
QStringList recordLine(const QString& time, const QString& address, const QString& result, const QString& mac)
{
    DeviceSettings settings { protocol::DeviceType::OrdinaryTerminal, QStringLiteral("192.168.1.200"),
        QStringLiteral("8000"), QStringLiteral("192.168.1.201"), QStringLiteral("192.168.1.10"),
        QStringLiteral("192.168.1.1"), QStringLiteral("8000"), QStringLiteral("8001"), QStringLiteral("8002"), address,
        QStringLiteral("234.0.0.1"), QStringLiteral("234.0.0.2"), QStringLiteral("255.255.255.0"),
        QStringLiteral("192.168.1.11"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("234.0.0.3"),
        QStringLiteral("234.0.0.4") };
    return QStringList { time } + DeviceTexts(settings)
        + QStringList { QStringLiteral("55 AA 01 C0 A8 01 C9"), result, mac };
}

std::vector<QStringList> fieldsOf(const CsvTable& table)
{
    std::vector<QStringList> records;
    for (const CsvRecord& record : table.records)
        records.push_back(record.fields);
    return records;
}

// What was left of a cut line, read as a record: its fields up to the cut, the last one cut short, a cut character
// at its end replaced by U+FFFD.
bool isCutShortOf(const QStringList& left, const QStringList& whole)
{
    if (left.isEmpty() || left.size() > whole.size())
        return false;
    for (qsizetype i = 0; i + 1 < left.size(); ++i) {
        if (left[i] != whole[i])
            return false;
    }
    QString last = left.back();
    if (last.endsWith(QChar(0xFFFD)))
        last.chop(1);
    return whole[left.size() - 1].startsWith(last);
}

// A kill in the middle of an append leaves any first part of its line. Whatever the part, the next append leaves
// a file the plan import reads as every earlier line whole, what was left of the cut line, and the new line.
TEST(ConfigRecordCut, AtEveryByteOfTheLastLineTheNextAppendKeepsEveryLineWhole)
{
    const std::vector<QStringList> earlier {
        recordLine(QStringLiteral("2026-12-22 04:30:00"), QStringLiteral("12"), QStringLiteral("已发送"), QString()),
        recordLine(QStringLiteral("2026-12-22 04:30:05"), QStringLiteral("12\n(A座,3层)"), QStringLiteral("已应答"),
            QStringLiteral("00-1A-2B-3C-4D-5E")),
    };
    const QStringList last = recordLine(QStringLiteral("2026-12-22 04:31:00"),
        QStringLiteral("13\n(A座,\"东\"侧)\r\n备注"), QStringLiteral("已发送"), QString());
    const QStringList next
        = recordLine(QStringLiteral("2026-12-22 04:31:07"), QStringLiteral("13"), QStringLiteral("未应答"), QString());

    QByteArray whole = QByteArrayLiteral("\xEF\xBB\xBF") + CsvLine(ConfigRecordHeader());
    for (const QStringList& line : earlier)
        whole += CsvLine(line);
    const QByteArray lastBytes = CsvLine(last);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("配置记录.csv"));
    const ConfigRecord record(path, ConfigRecordHeader());
    for (qsizetype cut = 0; cut <= lastBytes.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes of the last line");
        writeBytes(path, (whole + lastBytes.first(cut)).toStdString());
        record.append(next);

        const std::string after = readBytes(path);
        EXPECT_TRUE(after.starts_with(whole.toStdString())) << "the earlier lines' bytes";
        const auto read = ReadCsv(QByteArray::fromStdString(after));
        ASSERT_TRUE(std::holds_alternative<CsvTable>(read)) << std::get<CsvFailure>(read).reason.toStdString();
        const auto& table = std::get<CsvTable>(read);
        EXPECT_EQ(table.header, ConfigRecordHeader());
        std::vector<QStringList> records = fieldsOf(table);
        ASSERT_EQ(records.size(), earlier.size() + (cut > 0 ? 2 : 1));
        EXPECT_EQ(records.back(), next);
        if (cut > 0) {
            EXPECT_TRUE(isCutShortOf(records[earlier.size()], last))
                << records[earlier.size()].join(u'|').toStdString();
        }
        records.resize(earlier.size());
        EXPECT_EQ(records, earlier);
        if (HasFailure())
            return;
    }
}

} // namespace

} // namespace core
