/*
 * Saves the folder's permission bits, takes the write bits away, and puts the saved bits back on
 * destruction.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QFile>

#include <utility>

struct ReadOnlyFolder::Saved {
    QFile::Permissions permissions;
};

ReadOnlyFolder::ReadOnlyFolder(QString folder)
    : m_folder(std::move(folder))
    , m_saved(std::make_unique<Saved>(Saved { QFile::permissions(m_folder) }))
{
    // This is r-xr-xr-x: the folder can still be listed and entered.
    QFile::setPermissions(m_folder,
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    QFile::setPermissions(m_folder, m_saved->permissions);
}
