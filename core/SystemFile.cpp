#include "core/SystemFile.h"

#include <utility>

namespace core
{

SystemFile::~SystemFile()
{
    if (isOpen())
        close();
}

bool SystemFile::fail(QString reason)
{
    m_failure = std::move(reason);
    return false;
}

} // namespace core
