#include "core/files/IniFile.h"

#include "core/files/FileOpening.h"
#include "core/files/InPlaceBackup.h"
#include "core/files/SystemFile.h"
#include "core/text/GbkText.h"

#include <QDir>
#include <QScopeGuard>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace core
{

namespace
{

const QByteArray NewLine = QByteArrayLiteral("\r\n");

// Long enough for another copy of the tool to finish its write, short enough not to look hung.
constexpr std::chrono::milliseconds LockWait { 2000 };

// One line of the file: its text runs from begin to contentEnd, its line end (LF or CR LF, none on an
// unterminated last line) from contentEnd to end.
struct Line {
    qsizetype begin;
    qsizetype contentEnd;
    qsizetype end;

    bool terminated() const { return contentEnd != end; }
};

std::vector<Line> SplitLines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    qsizetype begin = 0;
    while (begin < bytes.size()) {
        const qsizetype feed = bytes.indexOf('\n', begin);
        if (feed < 0) {
            lines.push_back({ begin, bytes.size(), bytes.size() });
            break;
        }
        const qsizetype contentEnd = feed > begin && bytes[feed - 1] == '\r' ? feed - 1 : feed;
        lines.push_back({ begin, contentEnd, feed + 1 });
        begin = feed + 1;
    }
    return lines;
}

QString LineText(const QByteArray& bytes, const Line& line)
{
    return FromGbk(bytes.mid(line.begin, line.contentEnd - line.begin)).trimmed();
}

// The name between the brackets of a section line; GBK trail bytes can look like ']', so this works on
// the decoded text.
std::optional<QString> SectionName(const QString& text)
{
    const qsizetype close = text.lastIndexOf(QLatin1Char(']'));
    if (!text.startsWith(QLatin1Char('[')) || close < 0)
        return std::nullopt;
    return text.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& text)
{
    return text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1Char('#'));
}

// The offset of the '=' of a key line. '=' is never part of a GBK character, so the bytes can be searched;
// the search ends with the line, so a long file costs time in proportion to its length.
std::optional<qsizetype> EqualsSign(const QByteArray& bytes, const Line& line)
{
    const qsizetype sign = QByteArrayView(bytes).sliced(line.begin, line.contentEnd - line.begin).indexOf('=');
    if (sign < 0)
        return std::nullopt;
    return line.begin + sign;
}

// Only a line holding '[' can be a section line, and only one holding '=' a key line of the section. The
// other lines are not decoded: decoding is most of what a long file costs.
bool MayMatter(const QByteArray& bytes, const Line& line, bool inSection)
{
    const QByteArrayView text = QByteArrayView(bytes).sliced(line.begin, line.contentEnd - line.begin);
    return text.contains('[') || (inSection && text.contains('='));
}

bool SameName(const QString& found, const QString& wanted)
{
    return found.compare(wanted, Qt::CaseInsensitive) == 0;
}

QByteArray KeyLine(const QString& key, const QString& value)
{
    return ToGbk(key) + '=' + ToGbk(value) + NewLine;
}

QByteArray WithValue(const QByteArray& bytes, const QString& section, const QString& key, const QString& value)
{
    const std::vector<Line> lines = SplitLines(bytes);
    std::optional<Line> header;
    std::optional<Line> lastKey;
    for (const Line& line : lines) {
        if (!MayMatter(bytes, line, header.has_value()))
            continue;
        const QString text = LineText(bytes, line);
        if (const std::optional<QString> name = SectionName(text)) {
            if (header)
                break;
            if (SameName(*name, section))
                header = line;
            continue;
        }
        if (!header || IsComment(text))
            continue;
        const std::optional<qsizetype> sign = EqualsSign(bytes, line);
        if (!sign)
            continue;
        if (SameName(FromGbk(bytes.mid(line.begin, *sign - line.begin)).trimmed(), key)) {
            QByteArray result = bytes;
            return result.replace(*sign + 1, line.contentEnd - *sign - 1, ToGbk(value));
        }
        lastKey = line;
    }

    if (!header) {
        QByteArray result = bytes;
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += NewLine;
        return result + '[' + ToGbk(section) + ']' + NewLine + KeyLine(key, value);
    }
    // After the section's last key, so comments and blank lines leading to the next section stay with it.
    const Line& after = lastKey ? *lastKey : *header;
    QByteArray insertion = KeyLine(key, value);
    if (!after.terminated())
        insertion.prepend(NewLine);
    QByteArray result = bytes;
    return result.insert(after.end, insertion);
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
}

FileLock::Outcome IniFile::tryLock()
{
    return writersLock().tryLock();
}

IniFile::Preparation IniFile::prepareString(const QString& section, const QString& key, const QString& value)
{
    m_restoredUnfinishedWrite = false;
    switch (writersLock().tryLock()) {
    case FileLock::Outcome::Held:
        return prepare(section, key, value);
    case FileLock::Outcome::Busy:
        m_lock.reset();
        return Preparation::Busy;
    case FileLock::Outcome::Unavailable:
        break;
    }
    return fail(m_lock->failure());
}

void IniFile::finishWrite()
{
    const auto release = qScopeGuard([this] {
        m_write.reset();
        m_lock.reset();
    });
    if (!m_write || !m_write->finish())
        failToWrite();
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const auto release = qScopeGuard([this] {
        m_write.reset();
        m_lock.reset();
    });
    m_restoredUnfinishedWrite = false;
    if (writersLock().lock(LockWait) != FileLock::Outcome::Held || prepare(section, key, value) != Preparation::Ready)
        failToWrite();
    finishWrite();
}

// Under the lock. Before the read: the new bytes build on the old ones, never on a write's broken remains.
IniFile::Preparation IniFile::prepare(const QString& section, const QString& key, const QString& value)
{
    InPlaceBackup backup(m_path);
    const InPlaceBackup::Recovery recovery = backup.recover();
    if (recovery == InPlaceBackup::Recovery::Failed)
        return fail(backup.failure());
    m_restoredUnfinishedWrite = recovery == InPlaceBackup::Recovery::Restored;
    std::optional<QByteArray> existing = readExisting();
    if (!existing)
        return Preparation::Failed;
    m_write.emplace(m_path, WithValue(*existing, section, key, value));
    if (!m_write->prepare())
        return fail(m_write->failure());
    return Preparation::Ready;
}

IniFile::Preparation IniFile::fail(QString reason)
{
    m_failure = std::move(reason);
    m_write.reset();
    m_lock.reset();
    return Preparation::Failed;
}

// A file that is kept for the lock alone and never removed: a lock on the INI file itself would go with the old
// file when the new one is renamed over it. Where the folder takes no new file, the file is written in place and
// so can be locked itself.
FileLock& IniFile::writersLock()
{
    if (!m_lock) {
        m_lock.emplace(m_path + QStringLiteral(".lock"), FileLock::Opening::KeptForTheLock);
        if (m_lock->creationDenied() && KindOfFileAt(m_path) == FileKind::Regular)
            m_lock.emplace(m_path, FileLock::Opening::Existing);
    }
    return *m_lock;
}

std::optional<QByteArray> IniFile::readExisting()
{
    switch (KindOfFileAt(m_path)) {
    case FileKind::Missing:
        return QByteArray();
    case FileKind::Folder:
    case FileKind::Other:
        fail(NotARegularFile(m_path));
        return std::nullopt;
    case FileKind::Regular:
        break;
    }
    QString reason;
    std::optional<QByteArray> bytes = ReadRegularFile(m_path, reason);
    if (!bytes)
        fail(reason);
    return bytes;
}

void IniFile::failToWrite() const
{
    throw std::runtime_error("Unable to write to " + QDir::toNativeSeparators(m_path).toStdString());
}

} // namespace core
