#include "tests/support/FilePermissionsApply.h"

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

// The capability sets of the calling thread; glibc has no wrapper for these calls.
struct Capabilities {
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};

    bool read() { return syscall(SYS_capget, &header, data) == 0; }
    bool write() { return syscall(SYS_capset, &header, data) == 0; }
};

constexpr unsigned OverrideBit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
constexpr int OverrideWord = CAP_TO_INDEX(CAP_DAC_OVERRIDE);

} // namespace

// Only the effective set changes; the capability stays permitted, so the destructor can take it back.
FilePermissionsApply::FilePermissionsApply()
{
    Capabilities capabilities;
    if (!capabilities.read() || !(capabilities.data[OverrideWord].effective & OverrideBit))
        return;
    capabilities.data[OverrideWord].effective &= ~OverrideBit;
    m_dropped = capabilities.write();
}

FilePermissionsApply::~FilePermissionsApply()
{
    Capabilities capabilities;
    if (!m_dropped || !capabilities.read())
        return;
    capabilities.data[OverrideWord].effective |= OverrideBit;
    capabilities.write();
}

#else

FilePermissionsApply::FilePermissionsApply() = default;
FilePermissionsApply::~FilePermissionsApply() = default;

#endif
