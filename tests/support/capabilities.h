// Capabilities taken from one thread, as a service that drops them runs.
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvel::test {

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
