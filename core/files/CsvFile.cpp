#include "core/files/CsvFile.h"

#include "core/files/CsvLine.h"
#include "core/files/ReplacingFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace core
{

void WriteCsvFile(const QString& path, const std::vector<QStringList>& lines)
{
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    for (const QStringList& line : lines)
        bytes += CsvLine(line);
    try {
        ReplacingFile file(path);
        file.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        file.sync();
        file.commit();
    } catch (const ReplacingFile::Failure& failure) {
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        throw std::runtime_error(
            QStringLiteral("%1 (%2)").arg(fullPath, QString::fromUtf8(failure.what())).toStdString());
    }
}

} // namespace core
