#include "core/files/WholeFileWrite.h"

#include "core/files/FileOpening.h"

#include <QFile>

#include <utility>

namespace core
{

namespace
{

// Nothing when the file holds exactly contents, else the reason.
std::optional<QString> Unlike(const QString& path, const QByteArray& contents)
{
    QString reason;
    const std::optional<bool> holds = HoldsExactly(path, contents, reason);
    if (!holds)
        return reason;
    if (!*holds)
        return NotAsWritten(path);
    return std::nullopt;
}

bool WriteAndFlush(SystemFile& file, const QByteArray& contents)
{
    const bool flushed = file.setContents(contents) && file.flushToDisk();
    return file.close() && flushed;
}

} // namespace

WholeFileWrite::WholeFileWrite(QString path, QByteArray contents)
    : m_path(std::move(path))
    , m_contents(std::move(contents))
{
}

// Unfinished, the file was never touched: what was prepared beside it goes. The temporary file goes with the
// ReplacingFile.
WholeFileWrite::~WholeFileWrite()
{
    if (!m_backup)
        return;
    m_inPlace.reset();
    m_backup->remove();
}

bool WholeFileWrite::prepare()
{
    const bool exists = KindOfFileAt(m_path) != FileKind::Missing;
    // A file that refuses to be written is not replaced either, as Windows itself would not replace it; nor is
    // anything else than a regular file.
    if (exists) {
        SystemFile file(m_path, SystemFile::Opening::Existing);
        if (!file.isOpen())
            return fail(file.failure());
    }
    try {
        m_replacing.emplace(m_path);
        m_replacing->write(m_contents.constData(), static_cast<std::size_t>(m_contents.size()));
        m_replacing->sync();
        m_replacing->close();
    } catch (const ReplacingFile::Failure& failure) {
        m_replacing.reset();
        if (exists && failure.accessDenied())
            return prepareInPlace();
        return fail(QString::fromUtf8(failure.what()));
    }
    std::optional<QString> failure = Unlike(m_replacing->temporaryPath(), m_contents);
    QFile temporary(m_replacing->temporaryPath());
    if (!failure && exists && !temporary.setPermissions(QFile::permissions(m_path)))
        failure = temporary.errorString();
    if (!failure)
        return true;
    m_replacing.reset();
    return fail(*failure);
}

bool WholeFileWrite::finish()
{
    if (m_backup)
        return finishInPlace();
    try {
        m_replacing.value().commit();
    } catch (const ReplacingFile::Failure& failure) {
        return fail(QString::fromUtf8(failure.what()));
    }
    return true;
}

// The folder takes no new file, so the old bytes wait in the backup while the new ones go over them: a write cut
// short there is undone by the next one, and one that fails here is undone at once.
bool WholeFileWrite::prepareInPlace()
{
    QString reason;
    std::optional<QByteArray> before = ReadRegularFile(m_path, reason);
    if (!before)
        return fail(reason);
    m_before = std::move(*before);
    InPlaceBackup backup(m_path);
    if (!backup.save(m_before, m_contents))
        return fail(backup.failure());
    m_backup.emplace(backup);
    m_inPlace.emplace(m_path, SystemFile::Opening::Existing);
    if (m_inPlace->isOpen() && m_inPlace->reserve(m_contents.size()))
        return true;
    reason = m_inPlace->failure();
    m_inPlace.reset();
    m_backup->remove();
    m_backup.reset();
    return fail(reason);
}

bool WholeFileWrite::finishInPlace()
{
    // From here on the backup is for the next write, to undo this one should it be cut short.
    InPlaceBackup backup = *std::exchange(m_backup, std::nullopt);
    SystemFile& file = *m_inPlace;
    bool written = file.seek(0) && file.write(m_contents.constData(), static_cast<std::size_t>(m_contents.size()));
    if (written && StopAfterInPlaceBytes)
        StopAfterInPlaceBytes();
    written = written && file.resize(m_contents.size()) && file.flushToDisk();
    const bool closed = file.close();
    const std::optional<QString> failure
        = written && closed ? Unlike(m_path, m_contents) : std::optional<QString>(file.failure());
    m_inPlace.reset();
    if (failure) {
        SystemFile restored(m_path, SystemFile::Opening::Existing);
        if (!WriteAndFlush(restored, m_before) || Unlike(m_path, m_before))
            return fail(*failure);
    }
    backup.remove();
    return !failure || fail(*failure);
}

bool WholeFileWrite::fail(QString reason)
{
    m_failure = std::move(reason);
    return false;
}

} // namespace core
