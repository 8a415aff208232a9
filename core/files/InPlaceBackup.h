#pragma once

#include <QByteArray>
#include <QString>

namespace core
{

// The old bytes of a file while it is written in place, so that the next write can undo a write that a kill or a
// crash cut short. It is kept in a folder of the user's own that survives a restart (JournalFolder), open to this
// user alone, under a name made from the file's full path; each user thus undoes only writes of their own. It
// holds a digest of the bytes that write meant to leave, to tell a finished write from one cut short. Its users
// hold the file's writers' lock.
class InPlaceBackup
{
public:
    explicit InPlaceBackup(const QString& target);

    const QString& path() const { return m_path; }
    // The system's words for the last step that failed.
    const QString& failure() const { return m_failure; }

    // Keeps before on the disk, with the digest of intended. False when that fails: then the target must not be
    // touched.
    bool save(const QByteArray& before, const QByteArray& intended);
    // Once the write is done, or undone.
    void remove();

    enum class Recovery {
        Nothing, // no backup, or the target holds the old or the intended bytes: a write that finished stays
        Restored, // the target held neither and has its old bytes back
        Failed, // the old bytes could not be put back; the backup stays for the next try
    };
    // What an earlier write left: the backup is gone afterwards unless the old bytes could not be put back.
    Recovery recover();

private:
    Recovery fail(QString reason);

    const QString m_target;
    const QString m_path;
    QString m_failure;
};

// The user's local application data, "terminal-config-tool" in it: ~/.local/share/terminal-config-tool on Linux,
// %LOCALAPPDATA%\terminal-config-tool on Windows.
QString JournalFolder();

} // namespace core
