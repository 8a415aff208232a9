#pragma once

// While it lives, a file's permission bits bind the calling thread as they bind an ordinary user, also when
// the tests run as root: root's power to write past them is set aside, so a read-only file or folder
// refuses a write. Elsewhere than on Linux it changes nothing.
class FilePermissionsApply
{
public:
    FilePermissionsApply();
    ~FilePermissionsApply();
    FilePermissionsApply(const FilePermissionsApply&) = delete;
    FilePermissionsApply& operator=(const FilePermissionsApply&) = delete;

private:
    bool m_dropped = false;
};
