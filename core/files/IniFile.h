#pragma once

#include "core/files/FileLock.h"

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

    // Sets key in section to value, creating the file, the section or the key where missing. Every
    // other byte of the file stays as it was. The writers' lock is taken first unless held, with a wait of at
    // most 2 s, and let go at the end. Throws std::runtime_error "Unable to write to <path>" when the file does
    // not hold the new bytes, a lock not taken among the causes; WriteWholeFile says what it holds then.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Whether the last WriteString began by giving the file back the old bytes of an earlier write in place that
    // was cut short.
    bool restoredUnfinishedWrite() const { return m_restoredUnfinishedWrite; }
    const QString& path() const { return m_path; }

private:
    FileLock& writersLock();
    QByteArray readExisting() const;
    void replaceContents(const QByteArray& contents) const;
    [[noreturn]] void failToWrite() const;

    QString m_path;
    std::optional<FileLock> m_lock;
    bool m_restoredUnfinishedWrite = false;
};

} // namespace core
