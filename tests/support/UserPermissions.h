#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tm2::test {

// While it lives, file permissions hold for this process as for any user:
// a process running as root (as CI does) drops the capabilities that let it
// pass them from its effective set, and takes them back at the end. Without
// those capabilities it is a no-op. active() is false when the drop failed.
class UserPermissions {
public:
    UserPermissions() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &=
            ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH) | bit(CAP_FOWNER));
        active_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~UserPermissions() {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    UserPermissions(const UserPermissions&) = delete;
    UserPermissions& operator=(const UserPermissions&) = delete;

    bool active() const { return active_; }

private:
    static constexpr __u32 bit(int capability) { return __u32{1} << capability; }

    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace tm2::test
