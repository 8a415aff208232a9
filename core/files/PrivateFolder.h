#pragma once

#include <QString>

namespace core
{

// Makes the folder at path, and those missing above it, unless it is there; only this user may enter it. On POSIX
// it is made 0700, and an existing one of this user's made so; on Windows it lies in the user's own profile and
// keeps the access it inherits there. False, with the system's reason in failure, when that cannot be, or when
// something else than a folder has the name.
bool MakePrivateFolder(const QString& path, QString& failure);

} // namespace core
