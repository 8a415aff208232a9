#include "ui/ToolFilesFolder.h"

#include "ui/ToolFilesPlace.h"

#include <QDir>
#include <QFileInfo>

namespace gui
{

QString ToolFilesFolder(const QString& executablePath)
{
    return KeepsFilesInUserData ? UserDataFolder() : ExecutableFolder(executablePath);
}

QString ToolFileAsNamed(const QString& path)
{
    const QFileInfo file(path);
    return KeepsFilesInUserData ? QDir::toNativeSeparators(file.absoluteFilePath()) : file.fileName();
}

QString ExecutableFolder(const QString& executablePath)
{
    return QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath() + QLatin1Char('/'));
}

QString UserDataFolder()
{
    // As the XDG base directories say: a relative XDG_DATA_HOME counts as unset.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = QDir::cleanPath(dataHome + QStringLiteral("/terminal-config-tool"));
    // One that cannot be made is reported, with its path, by the first write into it.
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder + QLatin1Char('/'));
}

} // namespace gui
