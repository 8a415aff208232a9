#include "core/ReplacingFile.h"

#include <QFile>

namespace core
{

QString ReplacingFile::temporaryPath(const QString& target)
{
    return target + QLatin1String(".tmp");
}

ReplacingFile::ReplacingFile(const QString& target)
    : m_target(target)
    , m_temporary(temporaryPath(target))
    , m_file(std::in_place, m_temporary, SystemFile::Opening::CreateEmptyExclusive)
{
    if (!m_file->isOpen())
        fail();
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
    QFile written(m_temporary);
    if (!written.open(QIODevice::ReadOnly))
        throw Failure(written.errorString().toStdString());
    const QByteArray bytes = written.readAll();
    written.close();
    m_file.emplace(m_temporary, SystemFile::Opening::CreateEmptyExclusive);
    if (!m_file->isOpen())
        fail();
    return bytes;
}

void ReplacingFile::sync()
{
    if (!m_file->flushToDisk())
        fail();
}

void ReplacingFile::commit()
{
    if (!m_file->close() || !m_file->renameOver(m_target))
        fail();
    m_committed = true;
}

void ReplacingFile::fail() const
{
    throw Failure(m_file->failure().toStdString());
}

} // namespace core
