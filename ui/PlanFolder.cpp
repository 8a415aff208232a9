#include "ui/PlanFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace gui
{

namespace
{

const QString LastFolderKey = QStringLiteral("plan/lastFolder");

} // namespace

PlanFolder::PlanFolder(QSettings& settings)
    : m_settings(settings)
{
}

QString PlanFolder::folder() const
{
    const QString folder = m_settings.value(LastFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void PlanFolder::remember(const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    m_settings.setValue(LastFolderKey, QFileInfo(chosenPath).absolutePath());
}

} // namespace gui
