#include "core/text/Text.h"
#include "tests/support/QStringPrinting.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>

namespace core
{

namespace
{

// English for a few texts of two contexts, as a .qm would give it.
class SmallEnglish : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        static const std::map<std::pair<QString, QString>, QString> english = {
            { { QStringLiteral("Row"), QStringLiteral("已发送") }, QStringLiteral("Sent") },
            { { QStringLiteral("Row"), QStringLiteral("%1：'%2' 不是数字") },
                QStringLiteral("%1: '%2' is not a number") },
            { { QStringLiteral("Row"), QStringLiteral("第 %1 行与第 %2 行相同") },
                QStringLiteral("row %2 repeats row %1") },
            { { QStringLiteral("Caption"), QStringLiteral("设备地址") }, QStringLiteral("Device address") },
        };
        const auto found = english.find({ QString::fromUtf8(context), QString::fromUtf8(source) });
        return found == english.end() ? QString() : found->second;
    }
};

class TextInEnglish : public testing::Test
{
protected:
    TextInEnglish() { QCoreApplication::installTranslator(&m_english); }
    ~TextInEnglish() override { QCoreApplication::removeTranslator(&m_english); }

private:
    SmallEnglish m_english;
};

TEST_F(TextInEnglish, ShowsTheTranslationAndWritesTheChinese)
{
    struct Case {
        Text text;
        QString shown;
        QString written;
    };
    const Text caption = Text::translate("Caption", "设备地址");
    const std::vector<Case> table = {
        { Text::translate("Row", "已发送"), QStringLiteral("Sent"), QStringLiteral("已发送") },
        { Text::translate("Row", "%1：'%2' 不是数字").arg(caption).arg(QStringLiteral("２０")),
            QStringLiteral("Device address: '２０' is not a number"), QStringLiteral("设备地址：'２０' 不是数字") },
        { Text::translate("Row", "第 %1 行与第 %2 行相同").arg(3).arg(7), QStringLiteral("row 7 repeats row 3"),
            QStringLiteral("第 3 行与第 7 行相同") },
        { Text::translate("Row", "%1：'%2' 不是数字").arg(QStringLiteral("%2")).arg(QStringLiteral("%1")),
            QStringLiteral("%2: '%1' is not a number"), QStringLiteral("%2：'%1' 不是数字") },
        { Text::translate("Row", "已发送") + Text::plain(QStringLiteral("（")) + caption
                + Text::plain(QStringLiteral("）")),
            QStringLiteral("Sent（Device address）"), QStringLiteral("已发送（设备地址）") },
        { Text::plain(QStringLiteral("已发送")), QStringLiteral("已发送"), QStringLiteral("已发送") },
        { Text::translate("Row", "没有译文 %1").arg(5), QStringLiteral("没有译文 5"), QStringLiteral("没有译文 5") },
        { Text::translate("Row", "%1 与 %3").arg(1), QStringLiteral("1 与 %3"), QStringLiteral("1 与 %3") },
    };
    for (const Case& row : table) {
        EXPECT_EQ(row.text.shown(), row.shown);
        EXPECT_EQ(row.text.written(), row.written);
    }
}

TEST(Text, IsEmptyWhenItWritesNothing)
{
    EXPECT_TRUE(Text().isEmpty());
    EXPECT_TRUE(Text::plain(QString()).isEmpty());
    EXPECT_FALSE(Text::translate("Row", "已发送").isEmpty());
}

} // namespace

} // namespace core
