#pragma once

#include "core/files/InPlaceBackup.h"
#include "core/files/ReplacingFile.h"
#include "core/files/SystemFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace core
{

// Makes the file at path hold exactly contents, or leaves it as it was, in two steps, so that a caller can act
// between them knowing that all but the last step went through. prepare() does what can be done while the file
// keeps its old bytes, and with it what mostly fails (no room, no access, a folder, a link or a pipe under the
// name): the contents go to a temporary file beside it (a ReplacingFile), onto the disk, read back and compared.
// Where the folder takes no new file but the file itself may be written, it is written in place instead: its old
// bytes go to an InPlaceBackup, and the file is opened with room for the new ones. finish() puts the new bytes in
// place: the rename, or the write over the old bytes, which gets them back should it fail. An object that goes
// unfinished leaves the file and its folder as they were. The caller holds the file's writers' lock throughout.
class WholeFileWrite
{
public:
    WholeFileWrite(QString path, QByteArray contents);
    ~WholeFileWrite();
    WholeFileWrite(const WholeFileWrite&) = delete;
    WholeFileWrite& operator=(const WholeFileWrite&) = delete;

    // False, with the reason in failure(), when the file cannot take the contents.
    bool prepare();
    // After a prepare() that went through. False, with the reason in failure(), when the new bytes did not take the
    // old ones' place; written in place, the file then has its old bytes back, or the backup keeps them for the
    // next write to put back.
    bool finish();
    const QString& failure() const { return m_failure; }

private:
    bool prepareInPlace();
    bool finishInPlace();
    bool fail(QString reason);

    const QString m_path;
    const QByteArray m_contents;
    std::optional<ReplacingFile> m_replacing;
    // Written in place: the old bytes, kept in the backup too, and the file open with room for the new ones.
    QByteArray m_before;
    std::optional<InPlaceBackup> m_backup;
    std::optional<SystemFile> m_inPlace;
    QString m_failure;
};

// For tests only: when set, called by a write in place once the new bytes are over the old ones and before the
// file is cut to their length, so that a test can end the write there as a kill would.
inline void (*StopAfterInPlaceBytes)() = nullptr;

} // namespace core
