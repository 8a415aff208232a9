#include "ui/ToolFilesFolder.h"

#include "ui/ToolFilesPlace.h"

#include <QCoreApplication>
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

QString UnwritableFolderNotice(const QString& folder)
{
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    if (KeepsFilesInUserData)
        return QCoreApplication::translate(
            "ToolFilesFolder", "数据文件夹不可写入（%1），IPSet.Ini 和配置记录.csv 可能无法保存。")
            .arg(shown);
    return QCoreApplication::translate("ToolFilesFolder",
        "程序所在文件夹不可写入（%1），IPSet.Ini 和配置记录.csv "
        "可能无法保存。请把程序解压到可写入的文件夹（如桌面）后再运行。")
        .arg(shown);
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
