#include "core/text/DefaultErrorText.h"
#include "tests/support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace core
{

namespace
{

TEST(DefaultErrorText, AppendsADotOnlyAfterACharacterThatSortsAfterIt)
{
    const std::vector<std::pair<QString, QString>> table = {
        { QStringLiteral("'abc' is not a valid integer value"), QStringLiteral("'abc' is not a valid integer value.") },
        { QStringLiteral("Socket Error # 11001\r\nHost not found"),
            QStringLiteral("Socket Error # 11001\r\nHost not found.") },
        { QStringLiteral("Already a sentence."), QStringLiteral("Already a sentence.") },
        { QStringLiteral("Ends in a dash -"), QStringLiteral("Ends in a dash -") },
        { QStringLiteral("Ends in !"), QStringLiteral("Ends in !") },
        { QStringLiteral("Ends in a digit 7"), QStringLiteral("Ends in a digit 7.") },
        { QStringLiteral("错误"), QStringLiteral("错误.") },
        { QString(), QString() },
    };
    for (const auto& [message, shown] : table)
        EXPECT_EQ(DefaultErrorText(message), shown) << message.toStdString();
}

} // namespace

} // namespace core
