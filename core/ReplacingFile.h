#pragma once

#include "core/SystemFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <stdexcept>

namespace core
{

// A file that takes the place of its target only once it is complete. It is written beside the target, under
// the target's name with ".tmp" added, and renamed over it by the system's rename, which replaces a file in one
// step. Until then, and after any failure, the target stays as it was; the temporary file never outlives the
// object unless it has become the target.
class ReplacingFile
{
public:
    // A failure of the system; what() is the system's own reason, UTF-8 encoded.
    class Failure : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static QString temporaryPath(const QString& target);

    // Creates the temporary file; a stale one of that name is overwritten.
    explicit ReplacingFile(const QString& target);
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    void write(const char* data, std::size_t size);
    // Takes back what was written: the bytes so far, with the file begun again empty under the same name.
    QByteArray beginAgain();
    // Waits until the bytes written are on the disk.
    void sync();
    // Closes the file and renames it over the target.
    void commit();

private:
    [[noreturn]] void fail() const;

    const QString m_target;
    const QString m_temporary;
    std::optional<SystemFile> m_file;
    bool m_committed = false;
};

} // namespace core
