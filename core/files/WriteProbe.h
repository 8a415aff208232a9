#pragma once

#include <QString>

#include <optional>

namespace core
{

// Whether the tool can write in the folder where it keeps its files, tried before it counts on it and without
// leaving anything behind: a file is created and removed there, under a name no other process uses, since two
// copies of the tool may try the same folder at once. The system's reason when it cannot, nothing when it can.
std::optional<QString> FolderWriteFailure(const QString& folder);

} // namespace core
