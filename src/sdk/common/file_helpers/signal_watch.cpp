// The prepared file that an ending signal removes before the process ends.
#include "sdk/common/file_helpers/signal_watch.h"

#include <limits.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <iterator>

namespace corvel::sdk::file_helpers {
namespace watch {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the name holds, for the handler.
enum State : int {
  kIdle,      // nothing watched; the handlers are not set
  kNamed,     // no file of this process's
  kChanging,  // a file being made or removed, by a thread that blocks the signals
  kOurs,      // this process's file
};
std::atomic<int> state{kIdle};
int folder = -1;
char name[NAME_MAX + 1];
// The file-system identity that made the file, which removes it: the
// superuser that may not remove a file in a folder of another user's made
// it as that user.
uid_t maker_uid = 0;
gid_t maker_gid = 0;
struct sigaction previous[std::size(kEndingSignals)];
bool installed[std::size(kEndingSignals)];

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

extern "C" void RemoveAndEnd(int signal) {
  int now = state.load();
  // Another thread is amid its step, which no signal interrupts: a moment.
  while (now == kChanging) now = state.load();
  if (now == kOurs) {
    // This thread's own identity alone, and the process ends next.
    (void)::setfsgid(maker_gid);
    (void)::setfsuid(maker_uid);
    (void)::unlinkat(folder, name, 0);
  }
  struct sigaction ending {};
  ending.sa_handler = SIG_DFL;
  sigemptyset(&ending.sa_mask);
  (void)::sigaction(signal, &ending, nullptr);
  // Blocked while this handler runs, the signal ends the process on return.
  (void)::raise(signal);
}

}  // namespace

bool Begin(int at) {
  static_assert(std::atomic<int>::is_always_lock_free);
  int idle = kIdle;
  if (!state.compare_exchange_strong(idle, kNamed)) return false;
  folder = at;
  struct sigaction handler {};
  handler.sa_handler = RemoveAndEnd;
  handler.sa_mask = EndingSignals();
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    installed[i] = ::sigaction(kEndingSignals[i], nullptr, &previous[i]) == 0 &&
                   previous[i].sa_handler == SIG_DFL &&
                   ::sigaction(kEndingSignals[i], &handler, nullptr) == 0;
  }
  return true;
}

void Name(const std::string& file) {
  state.store(kNamed);
  std::memcpy(name, file.c_str(), file.size() + 1);
}

void Held(const std::function<void()>& step) {
  const sigset_t ending = EndingSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &ending, &before);
  step();
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Change(bool watched, const std::function<bool()>& step) {
  if (!watched) {
    step();
    return;
  }
  Held([&] {
    const bool made = state.exchange(kChanging) != kOurs;
    const bool ours = step();
    // Taken as the step that made the file returns, in the maker's identity:
    // a later step that keeps it (a rename that failed) may have given
    // another back already.
    if (ours && made) {
      // setfs*(-1) changes nothing and gives the identity in force.
      maker_uid = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)));
      maker_gid = static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)));
    }
    state.store(ours ? kOurs : kNamed);
  });
}

void End() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (installed[i]) (void)::sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
  state.store(kIdle);
}

}  // namespace watch
}  // namespace corvel::sdk::file_helpers
