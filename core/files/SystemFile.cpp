#include "core/files/SystemFile.h"

#include <utility>

namespace core
{

SystemFile::~SystemFile()
{
    if (isOpen())
        close();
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
