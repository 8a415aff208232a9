#pragma once

#include <QString>

#include <optional>

namespace core
{

// Whether the tool can write where it keeps its files, tried before it counts on it and without leaving anything
// behind. Each gives the system's reason when it cannot, nothing when it can.

// Creates and removes a file in the folder, under a name no other process uses: two copies of the tool may try
// the same folder at once.
std::optional<QString> FolderWriteFailure(const QString& folder);

// An existing file is opened for writing without being cut, and closed again; for a missing one its folder is
// tried as above.
std::optional<QString> FileWriteFailure(const QString& path);

} // namespace core
