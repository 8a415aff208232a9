/*
 * Tries two folders in order and returns the first translation that loads; the caller owns it and
 * has to install it for it to take effect.
 */
#include "ui/QtChineseTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace gui
{

std::unique_ptr<QTranslator> QtChineseTexts()
{
    auto texts = std::make_unique<QTranslator>();
    for (const QString& folder : { QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
             QLibraryInfo::path(QLibraryInfo::TranslationsPath) }) {
        if (texts->load(QStringLiteral("qtbase_zh_CN"), folder))
            return texts;
    }
    return nullptr;
}

} // namespace gui
