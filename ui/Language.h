#pragma once

#include <QLocale>
#include <QStringList>

namespace gui
{

// The window's language. Chinese is the language of the sources; English comes from a translation.
enum class Language { Chinese, English };

// English where the system's locale is English (en, en_US, en_GB, …), Chinese everywhere else, the C and POSIX
// locales included, so that a bare test run or CI sees the Chinese texts. "--lang en" or "--lang zh" among the
// program's arguments decides instead; any other value after --lang is Chinese, the language the tool has always
// spoken.
Language ChooseLanguage(const QStringList& arguments, const QLocale& system);

} // namespace gui
