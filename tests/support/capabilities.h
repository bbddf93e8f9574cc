// Capabilities a test takes away for the whole of what it tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvel::test {

// Takes `capabilities` (CAP_* of <linux/capability.h>) from the calling
// thread's bounding and inheritable sets, and so from its ambient one: a
// program it starts does not gain them. Where `held` is set, also from its
// permitted and effective sets, so that nothing the thread does can raise
// them again (the kernel raises the file-system ones from the permitted set
// when the file-system user becomes 0 again). The other threads of the
// process keep them: where the thread is its process's only one (a test's
// child), the process lacks them. False where the kernel refused a step or a
// set still holds one of them. Only a superuser may.
bool DropCapabilities(const std::vector<int>& capabilities, bool held);

// Runs `work` in a child process of this one that lacks `capabilities` in
// every set (see DropCapabilities), as a service that drops them runs, and
// gives the text it returned. This process keeps them. A child that does not
// end so, or that failed a check or made a sanitizer report on its way,
// fails the test and gives "".
std::string RunWithout(const std::vector<int>& capabilities,
                       const std::function<std::string()>& work);

}  // namespace corvel::test
