#include "MemoExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>

QString ExportFileName(const QString& chosenName)
{
    if (QFileInfo(chosenName).suffix().isEmpty())
        return chosenName + QLatin1String(".txt");
    return chosenName;
}

QByteArray ExportFileBytes(const QString& listText)
{
    QStringList lines = listText.split(QLatin1Char('\n'));
    // A text ending in a line break (or an empty one) has no line after that break.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    QByteArray bytes;
    for (const QString& line : std::as_const(lines)) {
        bytes += line.toLocal8Bit();
        bytes += "\r\n";
    }
    return bytes;
}

void WriteExportFile(const QString& path, const QString& listText)
{
    QFile file(path);
    const QByteArray bytes = ExportFileBytes(listText);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        throw std::runtime_error(
            QStringLiteral("Cannot create file \"%1\". %2").arg(fullPath, file.errorString()).toStdString());
    }
}
