#include "core/files/CsvLine.h"
#include "tests/support/QStringPrinting.h"
#include "tests/support/RowNames.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace
{

using rows::PrintTo;
using rows::rowName;

struct QuotingCase {
    const char* name;
    QString value;
    std::string field;
};

class CsvQuoting : public testing::TestWithParam<QuotingCase>
{
};

TEST_P(CsvQuoting, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(core::CsvLine({ GetParam().value, QStringLiteral("end") }).toStdString(), GetParam().field + ",end\r\n");
}

INSTANTIATE_TEST_SUITE_P(Values, CsvQuoting,
    testing::Values(QuotingCase { "Plain", QStringLiteral("192.168.1.200"), "192.168.1.200" },
        QuotingCase { "Empty", QString(), "" }, QuotingCase { "Chinese", QStringLiteral("组播IP"), "组播IP" },
        QuotingCase { "Blanks", QStringLiteral("  200 "), "  200 " },
        QuotingCase { "Comma", QStringLiteral("1,2"), "\"1,2\"" },
        QuotingCase { "DoubleQuote", QStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\"" },
        QuotingCase { "LoneQuote", QStringLiteral("\""), "\"\"\"\"" },
        QuotingCase { "LineFeed", QStringLiteral("a\nb"), "\"a\nb\"" },
        QuotingCase { "CarriageReturn", QStringLiteral("a\rb"), "\"a\rb\"" }),
    rowName);

} // namespace
