// A held file that cannot be replaced, as a file mounted alone: told on
// every kernel, and written in place so that it is whole at every step.
#pragma once

#include <cstddef>
#include <string>

namespace corvel::sdk::file_helpers {

// Whether `name` in the folder held by `folder` is the root of a mount of
// its own, as a file bind-mounted alone into a container is: it cannot be
// renamed over, only written in place. The first sign that the kernel
// gives decides: the mount-root attribute or the mount ids of statx (Linux
// 5.8); the mount ids of name_to_handle_at (2.6.39); a mount at the file's
// path in /proc/self/mountinfo. Where none answers (an older kernel, a
// seccomp filter, no /proc), a read-only mount of the file in a writable
// folder, or a device number other than the folder's, says yes; else no,
// and a rename refused with EBUSY still writes the file in place (see
// HeldFile::Commit).
bool MountedAlone(int folder, const std::string& name);

// The signs MountedAlone reads, for tests that stand for a kernel or a
// filter that withholds some of them.
enum MountSign : unsigned {
  kStatxSign = 1u << 0,      // statx's mount-root attribute and mount ids
  kHandleSign = 1u << 1,     // the mount ids of name_to_handle_at
  kMountInfoSign = 1u << 2,  // a mount at the file's path in /proc/self/mountinfo
  kReadOnlySign = 1u << 3,   // a read-only mount of the file, the folder's writable
  kDeviceSign = 1u << 4,     // a device number other than the folder's
  kEverySign = (1u << 5) - 1,
};
// Reads only `signs` from here on; kEverySign (the default) reads all.
void SetMountSignsForTesting(unsigned signs);

// Reserves room for `room` bytes of the file open as `fd` from its start,
// so that a later write there finds it: past the file's end, unseen by
// readers, where `past_end`. Gives 0, or the errno of a lack of room
// (ENOSPC, EDQUOT). Any other failure (a file system without fallocate, a
// seccomp filter that refuses it) reserves nothing, and the save goes on.
int ReserveRoom(int fd, std::size_t room, bool past_end);

}  // namespace corvel::sdk::file_helpers
