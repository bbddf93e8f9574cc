// Capabilities a test takes away for the whole of what it tests.
#include "support/capabilities.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "support/process.h"

namespace corvel::test {

// Removes each capability from the bounding set first. It then clears it in a snapshot of the
// other sets, writes that snapshot back with a single capset, and reads everything again to
// confirm. Capabilities that are not named keep their current bits.
bool DropCapabilities(const std::vector<int>& capabilities, bool held) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
  // With version 3, the kernel fills both 32-bit words of each set, so the capset below writes
  // every capability that is not named back unchanged.
  if (::syscall(SYS_capget, &header, sets) != 0) return false;
  for (const int capability : capabilities) {
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
    // Capability N sits in word N/32 at bit N%32. For example, 33 gives sets[1] and bit 1u<<1.
    const unsigned bit = 1u << (capability % 32);
    __user_cap_data_struct& set = sets[capability / 32];
    set.inheritable &= ~bit;
    if (held) {
      set.permitted &= ~bit;
      set.effective &= ~bit;
    }
  }
  if (::syscall(SYS_capset, &header, sets) != 0) return false;
  // Read back: a set that kept one would let what is tested use it.
  if (::syscall(SYS_capget, &header, sets) != 0) return false;
  for (const int capability : capabilities) {
    const unsigned bit = 1u << (capability % 32);
    const __user_cap_data_struct& set = sets[capability / 32];
    // PR_CAPBSET_READ returns 1 while the bounding set still holds the capability. The ambient
    // query returns a positive value while it is set.
    if ((set.inheritable & bit) != 0 || (held && ((set.permitted | set.effective) & bit) != 0) ||
        ::prctl(PR_CAPBSET_READ, capability, 0, 0, 0) != 0 ||
        ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, capability, 0, 0) > 0) {
      return false;
    }
  }
  return true;
}

std::string RunWithout(const std::vector<int>& capabilities,
                       const std::function<std::string()>& work) {
  // The label lists the capability numbers, for example "the child without capabilities 12 21".
  std::string child = "the child without capabilities";
  for (const int capability : capabilities) child += " " + std::to_string(capability);
  // The drop runs in the child before `work`, with `held` set, so the permitted and effective sets
  // lose the capabilities too.
  return RunForked(
      child, [&] { return DropCapabilities(capabilities, true); }, work);
}

}  // namespace corvel::test
