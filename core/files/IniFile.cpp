#include "core/files/IniFile.h"

#include "core/files/FileOpening.h"
#include "core/files/InPlaceBackup.h"
#include "core/files/SystemFile.h"
#include "core/text/GbkText.h"

#include <QDir>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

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

bool SameName(const QString& found, const QString& wanted)
{
    return found.compare(wanted, Qt::CaseInsensitive) == 0;
}

// What QString::trimmed() takes off, among the ASCII characters. Objects rather than functions, so that the
// algorithms given them take them in.
constexpr auto IsAsciiBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
constexpr auto IsAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };

// The key sought, as the file's keys are read: GBK decoded, trimmed, compared without regard to letter case. GBK
// leaves ASCII as it is, so a key line's name of ASCII bytes is compared in its bytes with the key folded, where
// each of the key's characters folds into ASCII (as QString's comparison folds them), and never decoded.
class SoughtKey
{
public:
    explicit SoughtKey(const QString& key)
        : m_key(key)
        , m_folded(QByteArray())
    {
        for (const QChar c : key) {
            const char16_t folded = c.toCaseFolded().unicode();
            if (c.isSurrogate() || folded >= 0x80) {
                m_folded.reset();
                return;
            }
            m_folded->append(static_cast<char>(folded));
        }
    }

    // part: what stands before a key line's '='; name: part without the ASCII blanks around it, and whether
    // that holds ASCII alone.
    bool isNamedIn(QByteArrayView part, QByteArrayView name, bool ascii) const
    {
        if (!ascii)
            return SameName(FromGbk(part.toByteArray()).trimmed(), m_key);
        if (!m_folded || name.size() != m_folded->size())
            return false;
        return std::equal(name.begin(), name.end(), m_folded->begin(),
            [](char c, char folded) { return (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == folded; });
    }

private:
    QString m_key;
    std::optional<QByteArray> m_folded;
};

// A line as the search reads it: a section line, and whether it opens the section sought; a key line of that
// section, its '=' and whether it holds the key sought; or neither.
struct Reading {
    enum class Kind { Neither, Section, Key };

    Kind kind = Kind::Neither;
    bool sought = false;
    qsizetype sign = 0; // from the line's start. '=' is never part of a GBK character, so the bytes can be searched.
};

// KeyLine, LineAt and Read run once a line, and are inline so that the compiler takes them in where they are called:
// called, they cost a sixth more of the search.
inline Reading KeyLine(QByteArrayView text, qsizetype sign, qsizetype nameBegin, bool ascii, const SoughtKey& key)
{
    qsizetype nameEnd = sign;
    while (nameEnd > nameBegin && IsAsciiBlank(text[nameEnd - 1]))
        --nameEnd;
    const QByteArrayView name = text.sliced(nameBegin, nameEnd - nameBegin);
    return { Reading::Kind::Key, key.isNamedIn(text.first(sign), name, ascii), sign };
}

// The line decoded, trimmed and looked at as a whole.
Reading ReadDecoded(QByteArrayView text, bool inSection, const QString& section, const SoughtKey& key)
{
    if (!text.contains('[') && !(inSection && text.contains('=')))
        return {};
    const QString decoded = FromGbk(text.toByteArray()).trimmed();
    if (const std::optional<QString> name = SectionName(decoded))
        return { Reading::Kind::Section, SameName(*name, section) };
    if (!inSection || IsComment(decoded))
        return {};
    const qsizetype sign = text.indexOf('=');
    if (sign < 0)
        return {};
    const qsizetype nameBegin = std::find_if_not(text.begin(), text.begin() + sign, IsAsciiBlank) - text.begin();
    const bool ascii = std::all_of(text.begin() + nameBegin, text.begin() + sign, IsAscii);
    return KeyLine(text, sign, nameBegin, ascii, key);
}

// The line that starts at begin. Lines are short: a loop finds their end sooner than a call to memchr.
inline Line LineAt(const QByteArray& bytes, qsizetype begin)
{
    const char* const data = bytes.constData();
    const qsizetype feed = std::find(data + begin, data + bytes.size(), '\n') - data;
    if (feed == bytes.size())
        return { begin, feed, feed };
    const qsizetype contentEnd = feed > begin && data[feed - 1] == '\r' ? feed - 1 : feed;
    return { begin, contentEnd, feed + 1 };
}

// Most lines are read in their bytes, in one pass. After ASCII blanks, an ASCII character decodes as itself and
// starts the trimmed text: one other than '[' starts no section line, and a comment starts with ';' or '#'. Only a
// line that starts with '[' or with a byte beyond ASCII (a GBK character, a blank of its own among them) is
// decoded whole.
inline Reading Read(QByteArrayView text, bool inSection, const QString& section, const SoughtKey& key)
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* const lead = std::find_if_not(begin, end, IsAsciiBlank);
    if (lead == end)
        return {};
    if (!IsAscii(*lead) || *lead == '[')
        return ReadDecoded(text, inSection, section, key);
    if (!inSection || *lead == ';' || *lead == '#')
        return {};
    bool ascii = true;
    const char* sign = lead;
    for (; sign != end && *sign != '='; ++sign)
        ascii = ascii && IsAscii(*sign);
    if (sign == end)
        return {};
    return KeyLine(text, sign - begin, lead - begin, ascii, key);
}

QByteArray NewKeyLine(const QString& key, const QString& value)
{
    return ToGbk(key) + '=' + ToGbk(value) + NewLine;
}

// One pass over the lines, which ends at the key or after the section sought. The file's bytes are changed where
// they are, not copied: a long file is the larger part of what a write costs.
QByteArray WithValue(QByteArray bytes, const QString& section, const QString& key, const QString& value)
{
    const SoughtKey soughtKey(key);
    std::optional<Line> header;
    std::optional<Line> lastKey;
    for (qsizetype begin = 0; begin < bytes.size();) {
        const Line line = LineAt(bytes, begin);
        begin = line.end;
        const Reading reading = Read(QByteArrayView(bytes).sliced(line.begin, line.contentEnd - line.begin),
            header.has_value(), section, soughtKey);
        if (reading.kind == Reading::Kind::Section) {
            if (header)
                break;
            if (reading.sought)
                header = line;
            continue;
        }
        if (reading.kind != Reading::Kind::Key)
            continue;
        if (reading.sought) {
            const qsizetype valueBegin = line.begin + reading.sign + 1;
            return bytes.replace(valueBegin, line.contentEnd - valueBegin, ToGbk(value));
        }
        lastKey = line;
    }

    if (!header) {
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += NewLine;
        return bytes.append('[' + ToGbk(section) + ']' + NewLine + NewKeyLine(key, value));
    }
    // After the section's last key, so comments and blank lines leading to the next section stay with it.
    const Line& after = lastKey ? *lastKey : *header;
    QByteArray insertion = NewKeyLine(key, value);
    if (!after.terminated())
        insertion.prepend(NewLine);
    return bytes.insert(after.end, insertion);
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
    m_write.emplace(m_path, WithValue(std::move(*existing), section, key, value));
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
