// Runs a program as a child process with a clean environment and a time bound.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvel::test {

// A system call (its __NR_ number) and the errno it fails with; where
// `argument` is set, only where the call's argument of that index (from 0)
// holds that value in its low 32 bits (the flags of an open, say).
struct RefusedCall {
  long number;
  int err;
  std::optional<std::pair<int, unsigned>> argument = std::nullopt;
};

// Makes each of `calls` fail with its errno in this process and every
// child it makes from here on, for good (a seccomp filter); false where the
// filter could not be set.
bool RefuseCalls(const std::vector<RefusedCall>& calls);

// Makes each flock(2) of the calling thread, and of every thread and child
// it makes from here on, wait before it is made until a supervisor answers
// it on the listener given back (see AnswerFlocks), for good (a seccomp
// filter); a signal caught meanwhile interrupts it. -1 where the filter
// could not be set.
int WatchFlocks();

// Answers the flock calls on `listener` (see WatchFlocks) until every process
// under the filter is gone or `done` is set: each goes on once `at_flock`
// returns, called with `pid`, the file descriptor and the operation.
void AnswerFlocks(int listener, int pid, const std::function<void(int, int, int)>& at_flock,
                  const std::atomic<bool>& done);

struct RunOptions {
  std::vector<std::string> args;  // without the program name
  // The child's environment is PATH, ASAN_OPTIONS, UBSAN_OPTIONS and
  // LSAN_OPTIONS of this process (where set) plus these, which win.
  std::vector<std::pair<std::string, std::string>> env;
  // Bytes on standard input, then end of input. nullopt: standard input is
  // /dev/null (empty), or closed altogether with `close_stdin`.
  std::optional<std::string> stdin_data;
  bool close_stdin = false;
  // Where set, standard error is appended to this file, opened by this
  // process (before the child takes `user`, as a shell's `2>>` opens it for
  // the command it runs as another user), and RunResult::err stays empty.
  std::string err_file;
  std::string cwd;  // working folder; empty: this process's
  // The child is killed (SIGKILL) when it runs longer.
  std::chrono::milliseconds time_limit{30000};
  // Called with the child's process id once it runs the program (a test
  // may signal it from elsewhere).
  std::function<void(int pid)> started;
  // Another user for the child: before the program it takes `groups` as its
  // supplementary groups (none unless given) and this group, then this user
  // (only a superuser may). nullopt: this process's user.
  struct User {
    unsigned uid;
    unsigned gid;
    std::vector<unsigned> groups = {};
  };
  std::optional<User> user;
  // Capabilities (CAP_* of <linux/capability.h>) taken from the child's
  // bounding and inheritable sets before the program, as `capsh --drop=`
  // does: a program the superuser runs then starts without them. Only a
  // superuser may.
  std::vector<int> dropped_capabilities;
  // Changes of the mounts the child sees, made in a mount namespace of its
  // own (every mount in it private, so that none reaches another namespace)
  // before it takes `user`, in order. They end with the child: nothing is
  // left behind. A target under /proc/self names the child's own entries,
  // which are the program's: it keeps its process id. Only a superuser may.
  struct MountChange {
    enum Kind {
      kBind,          // `source` bound over `target` (a file over a file too)
      kBindReadOnly,  // the same, read-only
      kEmptyFolder,   // an empty read-only folder (a small tmpfs) over `target`
      kDetach,        // `target` unmounted lazily (MNT_DETACH)
    };
    Kind kind;
    std::string target;
    std::string source = {};  // of a bind
  };
  std::vector<MountChange> mounts;
  // System calls that fail in the child, each with its errno, as a
  // container's seccomp filter or an older kernel refuses them (ENOSYS: a
  // call it does not know; flock with ENOLCK: a file system that has no such
  // locks); see RefuseCalls.
  std::vector<RefusedCall> refused_calls;
  // Each flock(2) of the child waits, before it is made, until this returns:
  // called on a thread of this process with the child's process id, the file
  // descriptor and the operation, as if another process held the lock until
  // then (a test may change the file or signal the child meanwhile). Unset:
  // flock is not watched. Not together with a refused flock.
  std::function<void(int pid, int fd, int operation)> at_flock;
  // The signals the child starts with ignored (as `nohup` starts a program
  // with SIGHUP ignored); every other one starts with its default action,
  // whatever this process does with it.
  std::vector<int> ignored_signals;
};

// The user that tests run as a plain user when they run as the superuser
// ("nobody"): no permission bit of another user's files exempts it.
inline constexpr unsigned kPlainUser = 65534;

struct RunResult {
  std::string out;
  std::string err;
  int exit_code = -1;       // exit status; -1 when killed by a signal
  int signal = 0;           // the signal that ended it, 0 when it exited
  bool timed_out = false;   // killed for running past the time limit
  std::string start_error;  // set when the program could not be started

  // "exit 0" / "signal 9 (timed out)" plus both streams, for failure messages.
  std::string Describe() const;
};

// Runs `program` and waits for it. Output of any size is collected without
// blocking the child. In a sanitizer build, a child that reported a
// sanitizer error fails the running test, whatever status the test expects.
RunResult RunProgram(const std::string& program, const RunOptions& options);

// Whether the child's run ended in a sanitizer report: the report's own exit
// status, or the report's heading on standard error.
bool SanitizerReported(const RunResult& result);

// Runs `work` in a child process of this one once `setup` returned true
// there, and gives the text `work` returned. The child ends without running
// this process's exit handlers or the test's teardown, once its leaks are
// checked in a sanitizer build. A child that does not end so (`setup`
// failed, it was killed), that failed a check of the running test or that
// made a sanitizer report fails the test, named as `child`, and gives "".
std::string RunForked(const std::string& child, const std::function<bool()>& setup,
                      const std::function<std::string()>& work);

// Runs `work` as RunForked does, as `user` (only a superuser may change user).
std::string RunInChild(const RunOptions::User& user, const std::function<std::string()>& work);

// A child process of this one, running `work` as another user while the
// test goes on, that can be paused and resumed. It ends when `work` returns,
// when it is stopped, or with this process.
class BackgroundChild {
 public:
  BackgroundChild(const RunOptions::User& user, const std::function<void()>& work);
  ~BackgroundChild();  // kills and reaps it
  BackgroundChild(const BackgroundChild&) = delete;
  BackgroundChild& operator=(const BackgroundChild&) = delete;

  bool started() const { return pid_ > 0; }
  // Its process id (a test may name its files under /proc).
  int pid() const { return pid_; }
  // Stops it (SIGSTOP) and returns once it is stopped, between two system
  // calls; Resume lets it go on.
  void Pause();
  void Resume();

 private:
  int pid_ = -1;
};

// Runs `work` as a plain user: as kPlainUser in a child process when this
// process is the superuser's, whom no permission bit stops, else here.
std::string AsPlainUser(const std::function<std::string()>& work);

#ifdef CORVEL_BINARY
// Runs the built corvel.
inline RunResult RunCorvel(const RunOptions& options) { return RunProgram(CORVEL_BINARY, options); }
#endif

}  // namespace corvel::test
