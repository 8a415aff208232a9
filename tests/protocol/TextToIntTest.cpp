/*
 * Runs the text-to-integer conversion over two tables, one of texts with the number each must give
 * and one of texts that must raise ConversionError. Each entry becomes a test of its own, so one
 * wrong text does not hide the others.
 */
#include "protocol/TextToInt.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <climits>

namespace protocol
{

namespace
{

using rows::PrintTo;
struct Accepted {
    const char* text;
    std::int32_t value;
};

class TextToIntAccepts : public testing::TestWithParam<Accepted>
{
};

TEST_P(TextToIntAccepts, GivesTheValue)
{
    EXPECT_EQ(TextToInt(GetParam().text), GetParam().value);
}

// Hexadecimal fills the 32 bits as they stand, so $80000000 is INT_MIN and $FFFFFFFF is -1;
// leading zeros do not use up the width.
INSTANTIATE_TEST_SUITE_P(Grammar, TextToIntAccepts,
    testing::Values(Accepted { "0", 0 }, Accepted { "7500", 7500 }, Accepted { "007", 7 }, Accepted { " 12", 12 },
        Accepted { "   -12", -12 }, Accepted { "+5", 5 }, Accepted { "2147483647", INT_MAX },
        Accepted { "-2147483648", INT_MIN }, Accepted { "$FF", 255 }, Accepted { "xff", 255 }, Accepted { "X1A", 26 },
        Accepted { "0x10", 16 }, Accepted { "0XaB", 171 }, Accepted { "$7FFFFFFF", INT_MAX },
        Accepted { "$80000000", INT_MIN }, Accepted { "$FFFFFFFF", -1 }, Accepted { "-$10", -16 },
        Accepted { "$00000000FF", 255 }));

class TextToIntRefuses : public testing::TestWithParam<const char*>
{
};

TEST_P(TextToIntRefuses, RaisesTheConversionErrorNamingTheText)
{
    const std::string text = GetParam();
    try {
        TextToInt(text);
        // Reached only when nothing was thrown; FAIL then records the failure and leaves the test.
        FAIL() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.text(), text);
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
}

// Spaces may lead but not trail, a tab is no space, and a sign goes before the prefix, not after
// it. One past either decimal limit is refused, as is a ninth significant hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(Grammar, TextToIntRefuses,
    testing::Values("", "   ", "+", "-", "$", "x", "0x", "0X", "12 ", "\t12", "+-1", "- 1", "1-", "1.0", "12a", "0x1G",
        "$-1", "++1", "2147483648", "-2147483649", "99999999999", "$100000000", "１２"));

} // namespace

} // namespace protocol
