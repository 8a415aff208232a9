#pragma once

#include "core/files/FileLock.h"
#include "core/files/SystemFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace core
{

// A file that takes the place of its target only once it is complete. It is written beside the target under a
// name of its own, "<target>.<process id>-<n>.tmp" with the lowest n free, created only where nothing has that name
// yet (so never through a link, never into another writer's file), and renamed over the target by the system's
// rename, which replaces a file in one step. Until then, and after any failure, the target stays as it was; the
// temporary file never outlives the object unless it has become the target or the process was killed. It is
// locked while in use, so that the next writer of the target can tell a killed writer's leftovers and remove them.
// A link, a pipe or a device at the target's name is refused, not put away.
class ReplacingFile
{
public:
    // A failure of the system; what() is the system's own reason, UTF-8 encoded.
    class Failure : public std::runtime_error
    {
    public:
        Failure(const std::string& reason, bool accessDenied)
            : std::runtime_error(reason)
            , m_accessDenied(accessDenied)
        {
        }
        // Whether the folder refused the temporary file for want of access.
        bool accessDenied() const { return m_accessDenied; }

    private:
        bool m_accessDenied;
    };

    // Removes the leftovers of the target's writers that are gone, then creates the temporary file.
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    const QString& temporaryPath() const { return m_temporary; }

    void write(const char* data, std::size_t size);
    // Takes back what was written: the bytes so far, with the file begun again empty under the same name.
    QByteArray beginAgain();
    // Waits until the bytes written are on the disk.
    void sync();
    // Closes the file, so that it can be read back before it is committed.
    void close();
    // Closes the file if open and renames it over the target.
    void commit();

private:
    [[noreturn]] void fail() const;

    const QString m_target;
    QString m_temporary;
    std::optional<SystemFile> m_file;
    std::optional<FileLock> m_inUse;
    bool m_committed = false;
};

} // namespace core
