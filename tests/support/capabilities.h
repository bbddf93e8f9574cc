// Capabilities a test takes away for the whole of what it tests.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace corvel::test {

// Takes `capabilities` (CAP_* of <linux/capability.h>) from the calling
// thread's bounding and inheritable sets, and so from its ambient one: a
// program it starts does not gain them. Where `held` is set, also from its
// permitted and effective sets, so that nothing the thread does can raise
// them again (the kernel raises the file-system ones from the permitted set
// when the file-system user becomes 0 again). False where the kernel refused
// a step or a set still holds one of them. Only a superuser may.
bool DropCapabilities(const std::vector<int>& capabilities, bool held);

// Runs `work` in a child process of this one that lacks `capabilities` in
// every set (see DropCapabilities), as a service that drops them runs, and
// gives the text it returned. This process keeps them. A child that does not
// end so, or that failed a check or made a sanitizer report on its way,
// fails the test and gives "".
std::string RunWithout(const std::vector<int>& capabilities,
                       const std::function<std::string()>& work);

// Drops `capability` from the calling thread's effective set, so that the
// steps that need it fail as the kernel fails them. Other threads keep it.
inline void DropFromThisThread(int capability) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  ASSERT_EQ(::syscall(SYS_capget, &header, data), 0);
  data[capability / 32].effective &= ~(1u << (capability % 32));
  ASSERT_EQ(::syscall(SYS_capset, &header, data), 0);
}

}  // namespace corvel::test
