#include "core/ConfigRecord.h"

#include "core/CsvLine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <utility>

namespace core
{

namespace
{

const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray NewLine = QByteArrayLiteral("\r\n");

// Whether the file ends in a line end: an editor may have saved it without one.
bool EndsWithLineEnd(QFile& file, qint64 size)
{
    char last = '\n';
    return size == 0 || (file.seek(size - 1) && file.getChar(&last) && last == '\n');
}

} // namespace

ConfigRecord::ConfigRecord(QString path, QStringList header)
    : m_path(std::move(path))
    , m_header(std::move(header))
{
}

// The whole addition goes out in one write to the file's end; a short or failed write is cut off again,
// so the file never holds part of a line.
void ConfigRecord::append(const QStringList& values) const
{
    QFile file(m_path);
    const auto fail = [this](const QString& reason) {
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
        throw std::runtime_error(QStringLiteral("%1 (%2)").arg(fullPath, reason).toStdString());
    };
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        fail(file.errorString());
    const qint64 oldSize = file.size();

    QByteArray addition;
    if (oldSize == 0)
        addition = ByteOrderMark + core::CsvLine(m_header);
    else if (!EndsWithLineEnd(file, oldSize))
        addition = NewLine;
    addition += core::CsvLine(values);

    const qint64 written = file.seek(oldSize) ? file.write(addition) : -1;
    if (written != addition.size()) {
        // A write cut short (a full disk, a size limit) comes back without an error of its own.
        const QString reason = written > 0 && file.error() == QFileDevice::NoError
            ? QStringLiteral("%1 of %2 bytes written").arg(written).arg(addition.size())
            : file.errorString();
        file.resize(oldSize);
        fail(reason);
    }
}

} // namespace core
