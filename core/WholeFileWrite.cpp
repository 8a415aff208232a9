#include "core/WholeFileWrite.h"

#include "core/ReplacingFile.h"
#include "core/SystemFile.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace core
{

namespace
{

std::optional<QByteArray> ReadWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool HoldsExactly(const QString& path, const QByteArray& contents)
{
    return ReadWhole(path) == contents;
}

bool WriteAndFlush(SystemFile& file, const QByteArray& contents)
{
    const bool flushed = file.setContents(contents) && file.flushToDisk();
    return file.close() && flushed;
}

// The folder takes no new file, so there is no way to keep the old bytes while the new ones are written.
bool WriteInPlace(const QString& path, const QByteArray& contents)
{
    const std::optional<QByteArray> before = ReadWhole(path);
    if (!before)
        return false;
    SystemFile file(path, SystemFile::Opening::Existing);
    if (!file.isOpen())
        return false;
    if (WriteAndFlush(file, contents) && HoldsExactly(path, contents))
        return true;
    SystemFile restored(path, SystemFile::Opening::Existing);
    WriteAndFlush(restored, *before);
    return false;
}

} // namespace

bool WriteWholeFile(const QString& path, const QByteArray& contents)
{
    const bool exists = QFileInfo::exists(path);
    // A file that refuses to be written is not replaced either, as Windows itself would not replace it.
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
