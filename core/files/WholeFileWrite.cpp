#include "core/files/WholeFileWrite.h"

#include "core/files/FileOpening.h"
#include "core/files/InPlaceBackup.h"
#include "core/files/ReplacingFile.h"
#include "core/files/SystemFile.h"

#include <QFile>

namespace core
{

namespace
{

bool HoldsExactly(const QString& path, const QByteArray& contents)
{
    return ReadWholeFile(path) == contents;
}

bool WriteAndFlush(SystemFile& file, const QByteArray& contents)
{
    const bool flushed = file.setContents(contents) && file.flushToDisk();
    return file.close() && flushed;
}

// The folder takes no new file, so the old bytes wait in the temporary folder while the new ones go over them:
// a write cut short there is undone by the next one, and one that fails here is undone at once.
bool WriteInPlace(const QString& path, const QByteArray& contents)
{
    const std::optional<QByteArray> before = ReadWholeFile(path);
    if (!before)
        return false;
    InPlaceBackup backup(path);
    if (!backup.save(*before, contents))
        return false;
    SystemFile file(path, SystemFile::Opening::Existing);
    if (!file.isOpen()) {
        backup.remove();
        return false;
    }
    bool written = file.seek(0) && file.write(contents.constData(), static_cast<std::size_t>(contents.size()));
    if (written && StopAfterInPlaceBytes)
        StopAfterInPlaceBytes();
    written = written && file.resize(contents.size()) && file.flushToDisk();
    written = file.close() && written && HoldsExactly(path, contents);
    if (!written) {
        SystemFile restored(path, SystemFile::Opening::Existing);
        if (!WriteAndFlush(restored, *before) || !HoldsExactly(path, *before))
            return false;
    }
    backup.remove();
    return written;
}

} // namespace

std::optional<QByteArray> ReadWholeFile(const QString& path)
{
    QString failure;
    return ReadRegularFile(path, failure);
}

bool WriteWholeFile(const QString& path, const QByteArray& contents)
{
    const bool exists = KindOfFileAt(path) != FileKind::Missing;
    // A file that refuses to be written is not replaced either, as Windows itself would not replace it; nor is
    // anything else than a regular file.
    if (exists && !SystemFile(path, SystemFile::Opening::Existing).isOpen())
        return false;

    try {
        ReplacingFile temporary(path);
        temporary.write(contents.constData(), static_cast<std::size_t>(contents.size()));
        temporary.sync();
        temporary.close();
        if (!HoldsExactly(temporary.temporaryPath(), contents)
            || (exists && !QFile::setPermissions(temporary.temporaryPath(), QFile::permissions(path))))
            return false;
        temporary.commit();
        return true;
    } catch (const ReplacingFile::Failure& failure) {
        return exists && failure.accessDenied() && WriteInPlace(path, contents);
    }
}

} // namespace core
