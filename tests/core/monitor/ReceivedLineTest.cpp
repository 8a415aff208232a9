/*
 * Checks the text shown for a received datagram. DataText() turns the bytes kept by CopyReceived()
 * into decimal numbers, each followed by a comma, and SenderLine() puts the sender's address and
 * the ports before such a text. The count decides how many numbers appear: missing bytes show as
 * 0, and the copy's 1000 bytes are the upper limit.
 */
#include "core/monitor/ReceivedLine.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace core
{

namespace
{

using rows::PrintTo;
QByteArray bytesOf(const std::vector<int>& values)
{
    QByteArray bytes;
    // Where char is signed, 255 is stored as -1; the expected "255," therefore also checks that
    // bytes are read back as unsigned.
    for (const int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

QString repeated(const char* piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

struct DataTextCase {
    const char* name;
    QByteArray datagram;
    // Independent of the datagram's length: it may be shorter, longer, zero or negative.
    int count;
    QString expected;
};

class DataTextOf : public testing::TestWithParam<DataTextCase>
{
};

TEST_P(DataTextOf, ShowsEachCountedByteFollowedByAComma)
{
    const DataTextCase& row = GetParam();
    EXPECT_EQ(DataText(CopyReceived(row.datagram), row.count), row.expected);
}

// In the last row one byte meets the largest int as count: the text is "5," and 999 times "0,", so
// 1000 numbers. In the row before it 1200 bytes arrive and 1500 are asked for, yet only the 1000
// sevens show and none of the nines.
INSTANTIATE_TEST_SUITE_P(Cases, DataTextOf,
    testing::Values(DataTextCase { "Example", bytesOf({ 72, 1, 255 }), 5, QStringLiteral("72,1,255,0,0,") },
        DataTextCase {
            "DigitBoundaries", bytesOf({ 0, 9, 10, 99, 100, 200, 255 }), 7, QStringLiteral("0,9,10,99,100,200,255,") },
        DataTextCase { "LongerDatagramIsCut", bytesOf({ 1, 2, 3, 4, 5, 6 }), 4, QStringLiteral("1,2,3,4,") },
        DataTextCase { "EmptyDatagramShowsZeros", QByteArray(), 3, QStringLiteral("0,0,0,") },
        DataTextCase { "CountZeroIsEmpty", bytesOf({ 1, 2 }), 0, QString() },
        DataTextCase { "NegativeCountIsEmpty", bytesOf({ 1, 2 }), -5, QString() },
        DataTextCase { "ExactlyTheCopy", QByteArray(1000, char(7)), 1000, repeated("7,", 1000) },
        // Only the first 1000 bytes are copied: no count shows more, and bytes beyond never appear.
        DataTextCase { "CountAboveTheCopyShowsTheCopyOnly", QByteArray(1000, char(7)) + QByteArray(200, char(9)), 1500,
            repeated("7,", 1000) },
        DataTextCase {
            "ShortDatagramWithHugeCount", bytesOf({ 5 }), 2147483647, QStringLiteral("5,") + repeated("0,", 999) }),
    rows::rowName);

TEST(SenderLine, JoinsAddressPortsAndDataWithTheFixedSeparators)
{
    const QString sender = QStringLiteral("192.168.1.200");
    // The data text goes in unchanged, its last comma included. Two blanks stand before "Data:",
    // and one stays after it when there is no data.
    EXPECT_EQ(SenderLine(sender, 7500, 7520, QStringLiteral("72,1,255,0,0,")),
        QStringLiteral("IP: 192.168.1.200 SPort:7500 TPort:7520  Data: 72,1,255,0,0,"));
    EXPECT_EQ(SenderLine(sender, 65535, 0, QString()), QStringLiteral("IP: 192.168.1.200 SPort:65535 TPort:0  Data: "));
}

} // namespace

} // namespace core
