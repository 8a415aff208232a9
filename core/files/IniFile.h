#pragma once

#include "core/files/FileLock.h"
#include "core/files/WholeFileWrite.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace core
{

// An INI text file beside the tool, written one value at a time. Section and key names match without
// regard to letter case, as Windows' own INI routines do; texts are GBK. New lines end with CR LF.
// Its writers take turns: each write, from the read of the old bytes to the new file in place, runs under a lock
// that every copy of the tool asks for, so that no copy builds on bytes another is about to replace.
class IniFile
{
public:
    explicit IniFile(QString path);

    // Takes the writers' lock if it is free now, for a caller that must know before it acts whether the write can
    // go ahead. It is held until the next write is done, or the object goes.
    FileLock::Outcome tryLock();

    enum class Preparation {
        Ready,
        Busy, // another writer holds the lock
        Failed, // failure() says why
    };
    // The first step of a write in two, for a caller that acts on the write's outcome before it is done: takes the
    // writers' lock if it is free now, unless held, and does all of the write of key in section but its last step,
    // while the file keeps its old bytes (WholeFileWrite::prepare). The lock is held until finishWrite(), or until
    // the object goes, which leaves the file as it was. Nothing is held after Busy or Failed.
    Preparation prepareString(const QString& section, const QString& key, const QString& value);
    // The last step of the prepared write: the new bytes take the old ones' place. Throws std::runtime_error
    // "Unable to write to <path>" when the file keeps its old bytes. The lock goes either way.
    void finishWrite();

    // Sets key in section to value, creating the file, the section or the key where missing. Every
    // other byte of the file stays as it was. The writers' lock is taken first unless held, with a wait of at
    // most 2 s, and let go at the end. Throws std::runtime_error "Unable to write to <path>" when the file does
    // not hold the new bytes, a lock not taken among the causes; it then holds its old bytes.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Whether the last write began by giving the file back the old bytes of an earlier write in place that
    // was cut short.
    bool restoredUnfinishedWrite() const { return m_restoredUnfinishedWrite; }
    // The system's words for why the last preparation failed.
    const QString& failure() const { return m_failure; }
    const QString& path() const { return m_path; }

private:
    FileLock& writersLock();
    Preparation prepare(const QString& section, const QString& key, const QString& value);
    Preparation fail(QString reason);
    std::optional<QByteArray> readExisting();
    [[noreturn]] void failToWrite() const;

    QString m_path;
    std::optional<FileLock> m_lock;
    // Declared after the lock: it goes first, still under the lock.
    std::optional<WholeFileWrite> m_write;
    bool m_restoredUnfinishedWrite = false;
    QString m_failure;
};

} // namespace core
