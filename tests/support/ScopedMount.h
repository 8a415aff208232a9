#pragma once

#include <cstddef>
#include <memory>
#include <string>

// A mount made for one test and undone when the object goes, whatever the test's outcome. Linux only, and
// root only: elsewhere nothing is mounted and whyNot says why, for the test to skip with.
class ScopedMount
{
public:
    // A tmpfs of the given size on an existing folder, so a write can run out of space without filling a
    // real disk.
    static std::unique_ptr<ScopedMount> tmpfs(const std::string& folder, std::size_t bytes, std::string& whyNot);
    // The existing file source seen at the existing file target. The system renames nothing over a mount
    // point, so a rename onto target fails.
    static std::unique_ptr<ScopedMount> bind(const std::string& source, const std::string& target, std::string& whyNot);

    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

private:
    explicit ScopedMount(std::string target);

    std::string m_target;
};
