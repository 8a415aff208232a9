#include "core/files/InPlaceBackup.h"

#include "core/files/FileOpening.h"
#include "core/files/PrivateFolder.h"
#include "core/files/SystemFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace core
{

namespace
{

constexpr QCryptographicHash::Algorithm DigestAlgorithm = QCryptographicHash::Sha256;
constexpr qsizetype DigestSize = 32;
const QByteArray Magic = QByteArrayLiteral("terminal-config-tool in-place backup 1\n");

QByteArray Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, DigestAlgorithm);
}

// The same file, however the path was written, gives the same name.
QString BackupPath(const QString& target)
{
    const QByteArray fullPath = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()).toUtf8();
    return QDir(JournalFolder())
        .filePath(QStringLiteral("terminal-config-tool-%1.bak")
                      .arg(QString::fromLatin1(Digest(fullPath).toHex().left(2 * 16))));
}

// The backup's parts: the magic line, the digest of the intended bytes, the digest of the old bytes, the old bytes.
struct Contents {
    QByteArray intendedDigest;
    QByteArray before;
};

// Nothing for a backup whose save was cut short: its target was never touched.
std::optional<Contents> Parse(const QByteArray& bytes)
{
    const qsizetype head = Magic.size() + 2 * DigestSize;
    if (bytes.size() < head || !bytes.startsWith(Magic))
        return std::nullopt;
    Contents contents { bytes.mid(Magic.size(), DigestSize), bytes.mid(head) };
    if (Digest(contents.before) != bytes.mid(Magic.size() + DigestSize, DigestSize))
        return std::nullopt;
    return contents;
}

} // namespace

QString JournalFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("terminal-config-tool"));
}

InPlaceBackup::InPlaceBackup(const QString& target)
    : m_target(target)
    , m_path(BackupPath(target))
{
}

bool InPlaceBackup::save(const QByteArray& before, const QByteArray& intended)
{
    if (!MakePrivateFolder(JournalFolder(), m_failure))
        return false;
    // Created new, so a link or a file of an earlier write under the name is never written through.
    SystemFile file(m_path, SystemFile::Opening::CreatePrivateExclusive);
    const QByteArray contents = Magic + Digest(intended) + Digest(before) + before;
    const bool saved = file.write(contents.constData(), static_cast<std::size_t>(contents.size())) && file.flushToDisk()
        && file.close();
    if (saved)
        return true;
    m_failure = file.failure();
    if (!file.nameTaken())
        remove();
    return false;
}

void InPlaceBackup::remove()
{
    QFile::remove(m_path);
}

InPlaceBackup::Recovery InPlaceBackup::recover()
{
    // Whatever else has the name is left alone.
    if (KindOfFileAt(m_path) != FileKind::Regular)
        return Recovery::Nothing;
    QString reason;
    const std::optional<QByteArray> saved = ReadRegularFile(m_path, reason);
    if (!saved)
        return fail(reason);
    const std::optional<Contents> contents = Parse(*saved);
    if (!contents || KindOfFileAt(m_target) == FileKind::Missing) {
        remove();
        return Recovery::Nothing;
    }
    const std::optional<QByteArray> now = ReadRegularFile(m_target, reason);
    if (!now)
        return fail(reason);
    if (*now == contents->before || Digest(*now) == contents->intendedDigest) {
        remove();
        return Recovery::Nothing;
    }
    SystemFile file(m_target, SystemFile::Opening::Existing);
    const bool written = file.setContents(contents->before) && file.flushToDisk();
    if (!file.close() || !written)
        return fail(file.failure());
    const std::optional<QByteArray> restored = ReadRegularFile(m_target, reason);
    if (restored != contents->before)
        return fail(restored ? NotAsWritten(m_target) : reason);
    remove();
    return Recovery::Restored;
}

InPlaceBackup::Recovery InPlaceBackup::fail(QString reason)
{
    m_failure = std::move(reason);
    return Recovery::Failed;
}

} // namespace core
