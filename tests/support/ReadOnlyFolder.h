#pragma once

#include "tests/support/FilePermissionsApply.h"

#include <QString>

#include <memory>

// While it lives, the folder takes no new file and lets none be removed, as a folder under Program Files or on a
// write-protected stick does to an ordinary user; afterwards it is as it was. On Linux by its permission bits
// (binding root too, for the calling thread), on Windows by a rule of its access list that Wine turns into the
// permission bits. Where the system still lets the test write, refuses() is false, for the test to skip.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool refuses() const;

private:
    // The folder's access as it was: the permission bits, or the Windows access list.
    struct Saved;

    const QString m_folder;
    const FilePermissionsApply m_asAnOperator;
    std::unique_ptr<Saved> m_saved;
};

// Why a test skips where the system lets it write all the same.
inline constexpr const char* WritesWhereItMayNot
    = "this system lets the test write where it may not (as Wine run as root does)";
