// Root opens a device whatever its mode, and a terminal another program holds exclusively;
// a user does not. A test run as root sees a user's refusals by giving up the capabilities
// that make the difference; a test run by a user has none of them to give up.
#pragma once

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nxtest {

inline constexpr int kRootOnlyCapabilities[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH,
                                                CAP_SYS_ADMIN};

// The calling thread acts as a plain user while this lives.
class AsPlainUser {
 public:
  AsPlainUser() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    for (int cap : kRootOnlyCapabilities) lowered[cap / 32].effective &= ~(1u << (cap % 32));
    syscall(SYS_capset, &header_, lowered);
  }
  ~AsPlainUser() { syscall(SYS_capset, &header_, saved_); }
  AsPlainUser(const AsPlainUser&) = delete;
  AsPlainUser& operator=(const AsPlainUser&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
};

// For a child between fork and exec: outside the bounding set, the capabilities are not
// given to the program it starts, even when root starts it.
inline void DropRootOnlyCapabilities() {
  for (int cap : kRootOnlyCapabilities) prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
}

}  // namespace nxtest
