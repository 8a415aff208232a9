#include "MemoExport.h"

#include <gtest/gtest.h>

namespace
{

TEST(ExportFileBytes, EndsEveryLineInCrLf)
{
    struct Case {
        QString text;
        QByteArray expected;
    };
    const Case table[] = {
        { QString(), QByteArray() },
        { QStringLiteral("\n"), QByteArrayLiteral("\r\n") },
        { QStringLiteral("1,2,\n3,4,\n"), QByteArrayLiteral("1,2,\r\n3,4,\r\n") },
        // A last line the operator typed without a line break still gets one.
        { QStringLiteral("1,2,\ntyped"), QByteArrayLiteral("1,2,\r\ntyped\r\n") },
        { QStringLiteral("\n\n"), QByteArrayLiteral("\r\n\r\n") },
    };
    for (const Case& row : table)
        EXPECT_EQ(ExportFileBytes(row.text), row.expected) << row.text.toStdString();
}

TEST(ExportFileBytes, WritesTextInTheSystemCodePage)
{
    const QString line = QStringLiteral("接收 72,1,");
    EXPECT_EQ(ExportFileBytes(line + QLatin1Char('\n')), line.toLocal8Bit() + "\r\n");
}

TEST(ExportFileName, AddsTxtOnlyWhenTheNameHasNoExtension)
{
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/123")), QStringLiteral("/tmp/123.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.log")), QStringLiteral("/tmp/list.log"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/a.b/list")), QStringLiteral("/tmp/a.b/list.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.TXT")), QStringLiteral("/tmp/list.TXT"));
}

} // namespace
