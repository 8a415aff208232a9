#include "core/files/ReplacingFile.h"

#include "core/files/FileOpening.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace core
{

namespace
{

// Names tried before giving up: the leftovers of the pattern are removed first, so only live writers of the
// target, or something planted under the names, take any.
constexpr int NamesToTry = 100;

QString TemporaryPath(const QString& target, int n)
{
    return target + QStringLiteral(".%1-%2.tmp").arg(QCoreApplication::applicationPid()).arg(n);
}

// A temporary file of the target whose writer has gone holds no lock. Links and folders under the names are left
// alone, as is everything a writer still holds.
void RemoveLeftovers(const QString& target)
{
    const QFileInfo targetInfo(target);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(targetInfo.fileName()) + QStringLiteral("\\.\\d+-\\d+\\.tmp")));
    const QFileInfoList entries = targetInfo.dir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !pattern.match(entry.fileName()).hasMatch())
            continue;
        FileLock inUse(entry.filePath(), FileLock::Opening::Existing);
        if (inUse.tryLock() == FileLock::Outcome::Held)
            QFile::remove(entry.filePath());
    }
}

} // namespace

ReplacingFile::ReplacingFile(const QString& target)
    : m_target(target)
{
    // A link, a pipe or a device under the name would be put away by the rename, unlike a folder, which the
    // system refuses to replace.
    if (KindOfFileAt(target) == FileKind::Other)
        throw Failure(NotARegularFile(target).toStdString(), false);
    RemoveLeftovers(target);
    for (int n = 0; n < NamesToTry; ++n) {
        m_temporary = TemporaryPath(target, n);
        m_file.emplace(m_temporary, SystemFile::Opening::CreateEmptyExclusive);
        if (m_file->isOpen()) {
            // No one else can hold the lock of a file this new.
            m_inUse.emplace(m_temporary, FileLock::Opening::Existing);
            m_inUse->tryLock();
            return;
        }
        if (!m_file->nameTaken())
            break;
    }
    throw Failure(m_file->failure().toStdString(), m_file->accessDenied());
}

ReplacingFile::~ReplacingFile()
{
    if (m_file->isOpen())
        m_file->close();
    if (!m_committed)
        QFile::remove(m_temporary);
}

void ReplacingFile::write(const char* data, std::size_t size)
{
    if (!m_file->write(data, size))
        fail();
}

// The file is open to no one else, itself included, so it is read back once closed.
QByteArray ReplacingFile::beginAgain()
{
    if (!m_file->close())
        fail();
    QString reason;
    const std::optional<QByteArray> bytes = ReadRegularFile(m_temporary, reason);
    if (!bytes)
        throw Failure(reason.toStdString(), false);
    // The same file, cut to nothing: its name stays this writer's, and so does its lock.
    m_file.emplace(m_temporary, SystemFile::Opening::Existing);
    if (!m_file->isOpen() || !m_file->resize(0))
        fail();
    return *bytes;
}

void ReplacingFile::sync()
{
    if (!m_file->flushToDisk())
        fail();
}

void ReplacingFile::close()
{
    if (m_file->isOpen() && !m_file->close())
        fail();
}

void ReplacingFile::commit()
{
    close();
    if (!m_file->renameOver(m_target))
        fail();
    m_committed = true;
    m_inUse.reset();
}

void ReplacingFile::fail() const
{
    throw Failure(m_file->failure().toStdString(), false);
}

} // namespace core
