#pragma once

#include <QByteArray>
#include <QString>

namespace core
{

// Makes the file at path hold exactly contents, or leaves it as it was. The contents go to a temporary file
// beside it (a ReplacingFile), and only once they are on the disk, read back and compared, does that file replace
// the old one. Where the folder takes no new file but the file itself may be written, it is written in place and,
// should that fail, given its old bytes back. False on any failure; a file that cannot be written is one.
bool WriteWholeFile(const QString& path, const QByteArray& contents);

} // namespace core
