#include "core/files/SystemFile.h"

#include "core/files/FileOpening.h"

#include <utility>

namespace core
{

namespace
{

FileCreation CreationOf(SystemFile::Opening opening)
{
    switch (opening) {
    case SystemFile::Opening::CreateEmptyExclusive:
        return FileCreation::New;
    case SystemFile::Opening::CreatePrivateExclusive:
        return FileCreation::NewPrivate;
    case SystemFile::Opening::Existing:
        return FileCreation::Existing;
    }
    return FileCreation::Existing;
}

} // namespace

SystemFile::SystemFile(const QString& path, Opening opening)
    : m_path(path)
{
    const OpenedFile opened = OpenRegularFile(path, FileUse::Write, CreationOf(opening));
    m_handle = opened.handle;
    if (!opened.isOpen()) {
        fail(FailureOf(opened, path));
        m_accessDenied = opened.denied;
        m_nameTaken = opened.nameTaken;
    }
}

SystemFile::~SystemFile()
{
    if (isOpen())
        close();
}

bool SystemFile::isOpen() const
{
    return m_handle != NoFile;
}

bool SystemFile::setContents(const QByteArray& bytes)
{
    return seek(0) && write(bytes.constData(), static_cast<std::size_t>(bytes.size())) && resize(bytes.size());
}

bool SystemFile::fail(QString reason)
{
    m_failure = std::move(reason);
    return false;
}

} // namespace core
