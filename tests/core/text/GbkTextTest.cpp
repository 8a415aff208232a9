#include "core/text/GbkText.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace core
{

namespace
{

using rows::PrintTo;
struct GbkCase {
    const char* name;
    QString text;
    QByteArray bytes;
};

class GbkRoundTrip : public testing::TestWithParam<GbkCase>
{
};

// The same bytes on every system: these are what IPSet.Ini has always held.
TEST_P(GbkRoundTrip, EncodesToTheCodePageBytesAndBack)
{
    const GbkCase& row = GetParam();
    EXPECT_TRUE(CanEncodeAsGbk(row.text));
    EXPECT_EQ(ToGbk(row.text).toHex(' ').toStdString(), row.bytes.toHex(' ').toStdString());
    EXPECT_EQ(FromGbk(row.bytes), row.text);
    EXPECT_EQ(TryFromGbk(row.bytes), row.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkRoundTrip,
    testing::Values(GbkCase { "Empty", QString(), QByteArray() },
        GbkCase { "Ascii", QStringLiteral("Log=IP 1.2"), QByteArrayLiteral("Log=IP 1.2") },
        GbkCase { "ConnectionName", QStringLiteral("本地连接"), QByteArrayLiteral("\xb1\xbe\xb5\xd8\xc1\xac\xbd\xd3") },
        GbkCase { "CircledDigitAndOmega", QStringLiteral("①Ω"), QByteArrayLiteral("\xa2\xd9\xa6\xb8") },
        GbkCase { "LogLabels", QStringLiteral("服务器IP=子网掩码"),
            QByteArrayLiteral("\xb7\xfe\xce\xf1\xc6\xf7IP=\xd7\xd3\xcd\xf8\xd1\xda\xc2\xeb") }),
    rows::rowName);

class GbkRefusal : public testing::TestWithParam<GbkCase>
{
};

// A text that would come out with "?" in place of a character is refused instead.
TEST_P(GbkRefusal, RefusesATextWithACharacterOutsideGbk)
{
    const QString& text = GetParam().text;
    EXPECT_FALSE(CanEncodeAsGbk(text));
    EXPECT_THROW(ToGbk(text), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkRefusal,
    testing::Values(GbkCase { "TradeMarkSign", QStringLiteral("站点™①Ω"), {} },
        GbkCase { "Emoji", QString::fromUtf8("A\xF0\x9F\x98\x80"), {} },
        GbkCase { "LoneSurrogate", QString(QChar(0xD800)), {} }),
    rows::rowName);

// The helper keeps its converters between calls: neither a refusal nor a text that passed may carry over.
TEST(GbkText, EachTextIsJudgedOnItsOwnWhateverCameBefore)
{
    const QString outside = QStringLiteral("站点™");
    const QString inside = QStringLiteral("本地连接");
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(CanEncodeAsGbk(inside)) << round;
        EXPECT_FALSE(CanEncodeAsGbk(outside)) << round;
        EXPECT_EQ(ToGbk(inside), QByteArrayLiteral("\xb1\xbe\xb5\xd8\xc1\xac\xbd\xd3")) << round;
        EXPECT_EQ(TryFromGbk(QByteArrayLiteral("IP\xb1")), std::nullopt) << round;
        EXPECT_EQ(TryFromGbk(QByteArrayLiteral("\xb1\xbe")), QStringLiteral("本")) << round;
    }
}

class GbkBytesRefusal : public testing::TestWithParam<GbkCase>
{
};

// What tells a GBK file from one in an encoding it is not: a lead byte without a trail byte GBK has.
TEST_P(GbkBytesRefusal, RefusesBytesThatAreNotGbk)
{
    EXPECT_EQ(TryFromGbk(GetParam().bytes), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Bytes, GbkBytesRefusal,
    testing::Values(GbkCase { "LeadByteAtTheEnd", {}, QByteArrayLiteral("IP\xb1") },
        GbkCase { "LeadByteBeforeALineEnd", {}, QByteArrayLiteral("\xb1\r\n") },
        GbkCase { "LeadByteBeforeABlank", {}, QByteArrayLiteral("\x81 ") }),
    rows::rowName);

// A converter is kept for the next text: a refusal must not carry over to it.
TEST(GbkText, ConvertsAgainAfterARefusal)
{
    EXPECT_EQ(TryFromGbk(QByteArrayLiteral("IP\xb1")), std::nullopt);
    EXPECT_EQ(TryFromGbk(QByteArrayLiteral("\xb1\xbe\xb5\xd8")), QStringLiteral("本地"));
    EXPECT_FALSE(CanEncodeAsGbk(QStringLiteral("站点™")));
    EXPECT_EQ(ToGbk(QStringLiteral("本地")), QByteArrayLiteral("\xb1\xbe\xb5\xd8"));
}

} // namespace

} // namespace core
