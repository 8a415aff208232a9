#include "core/access/SecretDigest.h"
#include "tests/support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace core
{

namespace
{

TEST(SecretDigest, MatchesOnlyTheWholeTextExactly)
{
    const QString password = QString::fromUtf8(TEST_ACCESS_PASSWORD);
    const QString code = QString::fromUtf8(TEST_SERVICE_CODE);
    EXPECT_TRUE(AccessPassword().matches(password));
    EXPECT_TRUE(ServiceCode().matches(code));
    for (const QString& wrong : { password + QLatin1Char(' '), QLatin1Char(' ') + password,
             password.left(password.size() - 1), code, QString() })
        EXPECT_FALSE(AccessPassword().matches(wrong)) << wrong.toStdString();
    for (const QString& wrong : { code.toUpper(), password, code + QLatin1Char('\t') })
        EXPECT_FALSE(ServiceCode().matches(wrong)) << wrong.toStdString();
}

} // namespace

} // namespace core
