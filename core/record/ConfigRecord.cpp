#include "core/record/ConfigRecord.h"

#include "core/files/CsvLine.h"
#include "core/files/FileLock.h"
#include "core/files/SystemFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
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

bool IsFieldEnd(char c)
{
    return c == ',' || c == '\r' || c == '\n';
}

// What the plan's reader (CsvReader) sees at the end of the bytes: after the byte-order mark, a field that begins with
// a quote runs to the next quote that is not doubled, line breaks included; anywhere else a quote is a character
// like any other; CR, LF and CR LF each end a line.
struct CsvEnd {
    bool holdsText = false; // a field that is not empty: the reader has a header
    bool insideQuotes = false;
};

// Every append reads the whole record: it goes from quote to quote, so that its time is the reading's.
CsvEnd EndOfCsv(QByteArrayView bytes)
{
    if (bytes.startsWith(ByteOrderMark))
        bytes = bytes.sliced(ByteOrderMark.size());
    CsvEnd end;
    qsizetype at = 0; // outside quotes
    for (;;) {
        const qsizetype quote = bytes.indexOf('"', at);
        const qsizetype unquotedEnd = quote < 0 ? bytes.size() : quote;
        end.holdsText = end.holdsText || !std::all_of(bytes.begin() + at, bytes.begin() + unquotedEnd, IsFieldEnd);
        if (quote < 0)
            return end;
        at = quote + 1;
        // A quote that does not begin a field is text.
        if (quote > 0 && !IsFieldEnd(bytes[quote - 1])) {
            end.holdsText = true;
            continue;
        }
        // Inside quotes up to the next quote that is not doubled; a quote after that one is text.
        for (;;) {
            const qsizetype closing = bytes.indexOf('"', at);
            if (closing < 0) {
                end.holdsText = end.holdsText || at < bytes.size();
                end.insideQuotes = true;
                return end;
            }
            const bool doubled = closing + 1 < bytes.size() && bytes[closing + 1] == '"';
            end.holdsText = end.holdsText || closing > at || doubled;
            at = closing + (doubled ? 2 : 1);
            if (!doubled)
                break;
        }
    }
}

// What makes the next line a record of its own, as the reader reads the file, where a kill cut the last record
// short or an editor left the file so: every byte is kept, save a cut UTF-8 sequence at the very end of a file
// marked as UTF-8, which becomes U+FFFD so that the file stays UTF-8; an open quote is closed; the line end is
// completed. A file with nothing the reader takes for a header (new, a kill left the mark alone, an editor left
// blank lines) is begun again with the mark and the header.
struct RecordEnd {
    qsizetype keep; // the bytes from here on give way to the end
    QByteArray bytes;
};

RecordEnd EndOfLastRecord(const QByteArray& file, const QStringList& header)
{
    const qsizetype keep = file.size() - (file.startsWith(ByteOrderMark) ? CutUtf8Sequence(file) : 0);
    const CsvEnd end = EndOfCsv(QByteArrayView(file).first(keep));
    if (!end.holdsText)
        return { 0, ByteOrderMark + CsvLine(header) };
    const QByteArray replacement = keep < file.size() ? QByteArrayLiteral("\xEF\xBF\xBD") : QByteArray();
    if (end.insideQuotes)
        return { keep, replacement + '"' + NewLine };
    if (!replacement.isEmpty())
        return { keep, replacement + NewLine };
    if (file.endsWith('\n'))
        return { keep, {} };
    // A record cut between its CR and its LF, or a lone CR's line end: either way LF completes it.
    if (file.endsWith('\r'))
        return { keep, QByteArrayLiteral("\n") };
    return { keep, NewLine };
}

} // namespace

ConfigRecord::ConfigRecord(QString path, QStringList header)
    : m_path(std::move(path))
    , m_header(std::move(header))
{
}

// The addition goes out in one write where the file's bytes end (or, for a file begun again, where they begin), and
// is on the disk before the append returns; a short or failed write is undone, so the file never holds part of a
// line.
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
    // Only the whole file tells whether its end is inside quotes, also where its last byte is a line break.
    const qint64 oldSize = reading.size();
    const QByteArray bytes = reading.readAll();
    if (bytes.size() != oldSize)
        fail(reading.errorString());
    reading.close();
    const RecordEnd end = EndOfLastRecord(bytes, m_header);
    const QByteArray replaced = bytes.mid(end.keep);
    const QByteArray addition = end.bytes + CsvLine(values);

    SystemFile file(m_path, SystemFile::Opening::Existing);
    if (!file.isOpen())
        fail(file.failure());
    // A file begun again may be longer than what takes its place: it is cut first, so that a kill leaves no rest.
    const bool shorter = end.keep + addition.size() < oldSize;
    if ((shorter && !file.resize(end.keep)) || !file.seek(end.keep)
        || !file.write(addition.constData(), static_cast<std::size_t>(addition.size())) || !file.flushToDisk()) {
        const QString reason = file.failure();
        if (file.seek(end.keep) && file.write(replaced.constData(), static_cast<std::size_t>(replaced.size())))
            file.resize(oldSize);
        fail(reason);
    }
    if (!file.close())
        fail(file.failure());
}

} // namespace core
