#include "core/record/ConfigRecord.h"

#include "core/files/CsvLine.h"
#include "core/files/FileLock.h"
#include "core/files/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace core
{

namespace
{

const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray NewLine = QByteArrayLiteral("\r\n");

// Long enough for another copy of the tool to finish its append, short enough not to look hung.
constexpr std::chrono::milliseconds LockWait { 2000 };

// How many bytes at the end begin a UTF-8 sequence that the end cuts off; 0 when the last character is whole, or
// when the bytes there are no UTF-8 at all.
qsizetype CutUtf8Sequence(QByteArrayView bytes)
{
    for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? (byte <= 0xF4 ? 4 : 1) : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 1;
        return back < length ? back : 0;
    }
    return 0;
}

// Whether the bytes end inside a quoted field, read as RFC 4180 reads them: a field that begins with a quote runs
// to the next quote that is not doubled, line breaks included; anywhere else a quote is a character like any other.
bool EndsInsideQuotes(QByteArrayView bytes)
{
    enum class At { FieldStart, Unquoted, Quoted, QuoteInQuoted };
    At at = At::FieldStart;
    for (const char c : bytes) {
        const bool fieldEnd = c == ',' || c == '\n';
        switch (at) {
        case At::FieldStart:
            at = c == '"' ? At::Quoted : fieldEnd ? At::FieldStart : At::Unquoted;
            break;
        case At::Unquoted:
            at = fieldEnd ? At::FieldStart : At::Unquoted;
            break;
        case At::Quoted:
            at = c == '"' ? At::QuoteInQuoted : At::Quoted;
            break;
        case At::QuoteInQuoted:
            at = c == '"' ? At::Quoted : fieldEnd ? At::FieldStart : At::Unquoted;
            break;
        }
    }
    return at == At::Quoted;
}

// What ends the file's last record when a kill cut it short, or an editor saved it without a line end, so that
// the next line starts a record of its own: every byte is kept, save a cut UTF-8 sequence at the very end of a
// file marked as UTF-8, which becomes U+FFFD so that the file stays UTF-8; an open quote is closed; the line end
// is completed.
struct RecordEnd {
    qsizetype keep; // the bytes from here on give way to the end
    QByteArray bytes;
};

RecordEnd EndOfLastRecord(const QByteArray& file)
{
    const qsizetype keep = file.size() - (file.startsWith(ByteOrderMark) ? CutUtf8Sequence(file) : 0);
    const QByteArray replacement = keep < file.size() ? QByteArrayLiteral("\xEF\xBF\xBD") : QByteArray();
    if (EndsInsideQuotes(QByteArrayView(file).first(keep)))
        return { keep, replacement + '"' + NewLine };
    // A record cut between its CR and its LF.
    if (replacement.isEmpty() && file.endsWith('\r'))
        return { keep, QByteArrayLiteral("\n") };
    return { keep, replacement + NewLine };
}

} // namespace

ConfigRecord::ConfigRecord(QString path, QStringList header)
    : m_path(std::move(path))
    , m_header(std::move(header))
{
}

// The addition goes out in one write where the file's bytes end, and is on the disk before the append returns; a
// short or failed write is cut off again, so the file never holds part of a line.
void ConfigRecord::append(const QStringList& values) const
{
    const auto fail = [this](const QString& reason) {
        const QString fullPath = QDir::toNativeSeparators(QFileInfo(m_path).absoluteFilePath());
        throw std::runtime_error(QStringLiteral("%1 (%2)").arg(fullPath, reason).toStdString());
    };
    // Another copy of the tool appending at the same time would write over this line, or this one over its.
    FileLock lock(m_path, FileLock::Opening::CreateIfMissing);
    if (lock.lock(LockWait) != FileLock::Outcome::Held)
        fail(lock.failure());
    QFile reading(m_path);
    if (!reading.open(QIODevice::ReadOnly))
        fail(reading.errorString());
    const qint64 oldSize = reading.size();
    char last = '\n';
    if (oldSize > 0 && !(reading.seek(oldSize - 1) && reading.getChar(&last)))
        fail(reading.errorString());

    qsizetype keep = oldSize;
    QByteArray replaced;
    QByteArray addition;
    if (oldSize == 0) {
        addition = ByteOrderMark + CsvLine(m_header);
    } else if (last != '\n') {
        // Only the whole file tells whether its last record is inside quotes.
        const QByteArray bytes = reading.seek(0) ? reading.readAll() : QByteArray();
        if (bytes.size() != oldSize)
            fail(reading.errorString());
        const RecordEnd end = EndOfLastRecord(bytes);
        keep = end.keep;
        replaced = bytes.mid(keep);
        addition = end.bytes;
    }
    reading.close();
    addition += CsvLine(values);

    SystemFile file(m_path, SystemFile::Opening::Existing);
    if (!file.isOpen())
        fail(file.failure());
    if (!file.seek(keep) || !file.write(addition.constData(), static_cast<std::size_t>(addition.size()))
        || !file.flushToDisk()) {
        const QString reason = file.failure();
        if (file.seek(keep) && file.write(replaced.constData(), static_cast<std::size_t>(replaced.size())))
            file.resize(oldSize);
        fail(reason);
    }
    if (!file.close())
        fail(file.failure());
}

} // namespace core
