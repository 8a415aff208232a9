/*
 * Turns failed openings and mismatched read-backs into translated or system text, naming a file
 * without its folder.
 */
#include "core/files/FileOpening.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace core
{

QString FailureOf(const OpenedFile& opened, const QString& path)
{
    // Tested first, since a pipe that opened and was then refused leaves error at 0.
    if (opened.notRegular)
        return NotARegularFile(path);
    return QString::fromStdString(os::ErrorText(opened.error));
}

QString NotARegularFile(const QString& path)
{
    return QCoreApplication::translate("FileOpening", "%1 不是普通文件").arg(QFileInfo(path).fileName());
}

QString NotAsWritten(const QString& path)
{
    return QCoreApplication::translate("FileOpening", "%1 读回的内容与写入的不同").arg(QFileInfo(path).fileName());
}

} // namespace core
