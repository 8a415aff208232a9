#include "ui/Language.h"

namespace gui
{

Language ChooseLanguage(const QStringList& arguments, const QLocale& system)
{
    // The first argument is the program itself.
    const qsizetype lang = arguments.indexOf(QStringLiteral("--lang"), 1);
    if (lang >= 0 && lang + 1 < arguments.size())
        return arguments[lang + 1] == QStringLiteral("en") ? Language::English : Language::Chinese;
    return system.name().startsWith(QStringLiteral("en")) ? Language::English : Language::Chinese;
}

} // namespace gui
