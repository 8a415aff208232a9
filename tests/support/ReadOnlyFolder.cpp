/*
 * Tries to create a file in the folder, and removes it again if that works.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>

bool ReadOnlyFolder::refuses() const
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("~can-the-test-write")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return true;
    file.close();
    file.remove();
    return false;
}
