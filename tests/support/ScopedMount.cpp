/*
 * Makes tmpfs and bind mounts that last as long as the object returned for them. Both factories
 * check for root first, then mount, and build the object only after the mount succeeded, so the
 * destructor has a mount of its own to undo. A failure gives null and puts the reason in whyNot;
 * outside Linux that is the one outcome.
 */
#include "tests/support/ScopedMount.h"

#include <utility>

#ifdef __linux__
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#ifdef __linux__

namespace
{

// Lets a factory set whyNot and return null in one statement; on success whyNot is left alone.
std::unique_ptr<ScopedMount> Refused(const std::string& reason, std::string& whyNot)
{
    whyNot = reason;
    return nullptr;
}

} // namespace

std::unique_ptr<ScopedMount> ScopedMount::tmpfs(const std::string& folder, std::size_t bytes, std::string& whyNot)
{
    if (geteuid() != 0)
        return Refused("mounting a tmpfs needs root", whyNot);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return Refused(std::string("a tmpfs could not be mounted: ") + std::strerror(errno), whyNot);
    // The constructor is private and out of reach of std::make_unique, hence the plain new.
    return std::unique_ptr<ScopedMount>(new ScopedMount(folder));
}

std::unique_ptr<ScopedMount> ScopedMount::bind(
    const std::string& source, const std::string& target, std::string& whyNot)
{
    if (geteuid() != 0)
        return Refused("a bind mount needs root", whyNot);
    // With MS_BIND the kernel ignores the filesystem type and the data, so both are null.
    if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return Refused(std::string("a bind mount could not be made: ") + std::strerror(errno), whyNot);
    return std::unique_ptr<ScopedMount>(new ScopedMount(target));
}

ScopedMount::~ScopedMount()
{
    // A file the test left open keeps the mount busy; detached, it goes once that file is closed.
    if (umount2(m_target.c_str(), 0) != 0)
        umount2(m_target.c_str(), MNT_DETACH);
}

#else

std::unique_ptr<ScopedMount> ScopedMount::tmpfs(const std::string&, std::size_t, std::string& whyNot)
{
    whyNot = "a small full filesystem is made with a Linux tmpfs";
    return nullptr;
}

std::unique_ptr<ScopedMount> ScopedMount::bind(const std::string&, const std::string&, std::string& whyNot)
{
    whyNot = "bind mounts are Linux only";
    return nullptr;
}

ScopedMount::~ScopedMount() = default;

#endif

ScopedMount::ScopedMount(std::string target)
    : m_target(std::move(target))
{
}
