#include "ui/Language.h"
#include "tests/support/RowNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using rows::PrintTo;

struct LanguageCase {
    const char* name;
    const char* systemLocale;
    QStringList arguments;
    gui::Language expected;
};

class LanguageChoice : public testing::TestWithParam<LanguageCase>
{
};

TEST_P(LanguageChoice, IsEnglishOnAnEnglishSystemChineseElseAndLangDecides)
{
    const QStringList arguments = QStringList { QStringLiteral("terminal-config-tool") } + GetParam().arguments;
    EXPECT_EQ(
        gui::ChooseLanguage(arguments, QLocale(QString::fromLatin1(GetParam().systemLocale))), GetParam().expected);
}

const QString Lang = QStringLiteral("--lang");
const QString En = QStringLiteral("en");
const QString Zh = QStringLiteral("zh");

const std::vector<LanguageCase> LanguageCases = {
    { "UnitedStates", "en_US", {}, gui::Language::English },
    { "Britain", "en_GB", {}, gui::Language::English },
    { "EnglishAlone", "en", {}, gui::Language::English },
    { "China", "zh_CN", {}, gui::Language::Chinese },
    { "Taiwan", "zh_TW", {}, gui::Language::Chinese },
    { "CLocale", "C", {}, gui::Language::Chinese },
    { "CUtf8Locale", "C.UTF-8", {}, gui::Language::Chinese },
    { "PosixLocale", "POSIX", {}, gui::Language::Chinese },
    { "Germany", "de_DE", {}, gui::Language::Chinese },
    { "LangEnOnChinese", "zh_CN", { Lang, En }, gui::Language::English },
    { "LangEnOnC", "C", { Lang, En }, gui::Language::English },
    { "LangEnOnGerman", "de_DE", { Lang, En }, gui::Language::English },
    { "LangZhOnEnglish", "en_US", { Lang, Zh }, gui::Language::Chinese },
    { "LangZhOnC", "C", { Lang, Zh }, gui::Language::Chinese },
    { "LangAfterOtherArguments", "zh_CN", { QStringLiteral("-style"), QStringLiteral("fusion"), Lang, En },
        gui::Language::English },
    // Anything but "en" is the tool's own language.
    { "UnknownLangOnEnglish", "en_US", { Lang, QStringLiteral("fr") }, gui::Language::Chinese },
    { "LangIsCaseSensitive", "zh_CN", { Lang, QStringLiteral("EN") }, gui::Language::Chinese },
    // A --lang without a value says nothing: the system decides.
    { "LangWithoutValueOnEnglish", "en_US", { Lang }, gui::Language::English },
    { "LangWithoutValueOnChinese", "zh_CN", { Lang }, gui::Language::Chinese },
    { "EnAloneIsNoLang", "zh_CN", { En }, gui::Language::Chinese },
};

INSTANTIATE_TEST_SUITE_P(Cases, LanguageChoice, testing::ValuesIn(LanguageCases), rows::rowName);

TEST(LanguageChoice, TheProgramsOwnNameIsNoArgument)
{
    EXPECT_EQ(gui::ChooseLanguage({ Lang, En }, QLocale::c()), gui::Language::Chinese);
}

} // namespace
