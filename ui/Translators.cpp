#include "ui/Translators.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace gui
{

namespace
{

std::unique_ptr<QTranslator> Loaded(const QString& name, const QStringList& folders)
{
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : folders) {
        if (translator->load(name, folder))
            return translator;
    }
    return nullptr;
}

std::unique_ptr<QTranslator> QtTexts(const QString& name)
{
    return Loaded(name,
        { QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) });
}

} // namespace

std::vector<std::unique_ptr<QTranslator>> InstallTranslators(Language language)
{
    std::vector<std::unique_ptr<QTranslator>> installed;
    const auto install = [&installed](std::unique_ptr<QTranslator> translator) {
        if (!translator)
            return;
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    };
    if (language == Language::English) {
        install(Loaded(QStringLiteral("terminal-config-tool_en"), { QStringLiteral(":/i18n") }));
        install(QtTexts(QStringLiteral("qtbase_en")));
    } else {
        install(QtTexts(QStringLiteral("qtbase_zh_CN")));
    }
    return installed;
}

} // namespace gui
