// This process's supplementary groups set for one test, and restored after.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace corvel::test {

// The groups pass to the processes the test starts. Setting them needs the
// superuser.
class ScopedGroups {
 public:
  explicit ScopedGroups(const std::vector<gid_t>& groups) : saved_(Groups()) {
    EXPECT_EQ(::setgroups(groups.size(), groups.data()), 0);
  }
  ~ScopedGroups() { EXPECT_EQ(::setgroups(saved_.size(), saved_.data()), 0); }
  ScopedGroups(const ScopedGroups&) = delete;
  ScopedGroups& operator=(const ScopedGroups&) = delete;

  // This process's supplementary groups now.
  static std::vector<gid_t> Groups() {
    std::vector<gid_t> groups(static_cast<size_t>(::getgroups(0, nullptr)));
    groups.resize(static_cast<size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    return groups;
  }

 private:
  std::vector<gid_t> saved_;
};

}  // namespace corvel::test
