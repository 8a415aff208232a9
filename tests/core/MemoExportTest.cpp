#include "MemoExport.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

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
#ifdef _WIN32
    if (GetACP() != 936)
        GTEST_SKIP() << "the bytes are known for code page 936 (GBK) only, not " << GetACP();
    const QByteArray received = QByteArrayLiteral("\xBD\xD3\xCA\xD5"); // 接收 in GBK
#else
    // Qt takes UTF-8 as the 8-bit code page on every Unix system.
    const QByteArray received = QByteArrayLiteral("\xE6\x8E\xA5\xE6\x94\xB6"); // 接收 in UTF-8
#endif
    EXPECT_EQ(ExportFileBytes(QStringLiteral("接收 72,1,\n")), received + " 72,1,\r\n");
}

TEST(ExportFileName, AddsTxtOnlyWhenTheNameHasNoExtension)
{
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/123")), QStringLiteral("/tmp/123.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.log")), QStringLiteral("/tmp/list.log"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/a.b/list")), QStringLiteral("/tmp/a.b/list.txt"));
    EXPECT_EQ(ExportFileName(QStringLiteral("/tmp/list.TXT")), QStringLiteral("/tmp/list.TXT"));
}

} // namespace
