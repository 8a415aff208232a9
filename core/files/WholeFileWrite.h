#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace core
{

// Makes the file at path hold exactly contents, or leaves it as it was. The contents go to a temporary file
// beside it (a ReplacingFile), and only once they are on the disk, read back and compared, does that file replace
// the old one. Where the folder takes no new file but the file itself may be written, it is written in place,
// its old bytes kept meanwhile in an InPlaceBackup, and given them back should that fail. False on any failure; a
// file that cannot be written is one. The caller holds the file's writers' lock.
bool WriteWholeFile(const QString& path, const QByteArray& contents);

// The regular file's bytes; nothing when it cannot be read, or is no regular file.
std::optional<QByteArray> ReadWholeFile(const QString& path);

// For tests only: when set, called by a write in place once the new bytes are over the old ones and before the
// file is cut to their length, so that a test can end the write there as a kill would.
inline void (*StopAfterInPlaceBytes)() = nullptr;

} // namespace core
