// Runs a program as a child process with a clean environment and a time bound.
#include "support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "support/capabilities.h"

// The leak check that a child of RunForked runs before it ends, as a
// program's ends with it, in a sanitizer build.
#ifdef CORVEL_SANITIZER_EXITCODE
#if defined(__SANITIZE_ADDRESS__)
#define CORVEL_LEAK_CHECK
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVEL_LEAK_CHECK
#endif
#endif
#endif
#ifdef CORVEL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace corvel::test {
namespace {

using Clock = std::chrono::steady_clock;

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// A pipe whose ends are not inherited by other children.
bool MakePipe(int fds[2]) { return ::pipe2(fds, O_CLOEXEC) == 0; }

std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  std::vector<std::pair<std::string, std::string>> env;
  for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env.emplace_back(name, v);
  }
  for (const auto& [name, value] : options.env) {
    bool replaced = false;
    for (auto& e : env) {
      if (e.first == name) {
        e.second = value;
        replaced = true;
      }
    }
    if (!replaced) env.emplace_back(name, value);
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// A system call, by its number, and its seccomp action; where `argument`
// is set, only where the call's argument of that index holds that value in
// its low 32 bits (see RefusedCall).
struct Action {
  long number;
  unsigned action;
  std::optional<std::pair<int, unsigned>> argument = std::nullopt;
};

// Gives each system call of this process and its children its seccomp
// action (see Action), every other call allowed: the filter's listener for
// SECCOMP_RET_USER_NOTIF, 0 otherwise, -1 when the filter could not be set.
long Filter(const std::vector<Action>& actions, unsigned flags) {
  // The low 32 bits of a 64-bit argument.
  constexpr unsigned kLowWord = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0;
  std::vector<sock_filter> filter;
  for (const Action& a : actions) {
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    // Past the action where the number, or the argument, differs.
    const unsigned char past = a.argument ? 3 : 1;
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(a.number), 0, past));
    if (a.argument) {
      const auto at = static_cast<unsigned>(
          offsetof(seccomp_data, args) + sizeof(__u64) * static_cast<unsigned>(a.argument->first) +
          kLowWord);
      filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, at));
      filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, a.argument->second, 0, 1));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, a.action));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program);
}

// Gives every flock(2) of this process and its children `action` (see Filter).
long FilterFlock(unsigned action, unsigned flags) { return Filter({{__NR_flock, action}}, flags); }

unsigned FailWith(int err) {
  return SECCOMP_RET_ERRNO | (static_cast<unsigned>(err) & SECCOMP_RET_DATA);
}

// A message of one byte that carries one file descriptor.
struct FdMessage {
  FdMessage() {
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
  }
  FdMessage(const FdMessage&) = delete;
  FdMessage& operator=(const FdMessage&) = delete;

  char byte = 0;
  iovec data{&byte, 1};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
};

// Makes every flock(2) of this process and its children wait for the answer
// of a supervisor, to which the filter's listener is sent through `socket`.
bool WatchFlock(int socket) {
  const int fd = WatchFlocks();
  if (fd < 0) return false;
  FdMessage sent;
  cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof fd);
  std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  const bool ok = ::sendmsg(socket, &sent.message, 0) == 1;
  ::close(fd);
  return ok;
}

// The listener WatchFlock sent, -1 when the child sent none.
int ReceiveListener(int socket) {
  FdMessage received;
  ssize_t n;
  while ((n = ::recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  const cmsghdr* header = n == 1 ? CMSG_FIRSTHDR(&received.message) : nullptr;
  if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
  int fd = -1;
  std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
  return fd;
}

// Takes `user`'s supplementary groups and group, then the user: once the
// user is given away, so is the right to change the groups.
bool BecomeUser(const RunOptions::User& user) {
  static_assert(sizeof(gid_t) == sizeof(unsigned));
  const auto* groups = reinterpret_cast<const gid_t*>(user.groups.data());
  return ::setgroups(user.groups.size(), groups) == 0 && ::setgid(user.gid) == 0 &&
         ::setuid(user.uid) == 0;
}

// The flags a bind remount must keep of the mount under `path` (some may
// not be cleared where the mount came from another user namespace).
unsigned long LockedMountFlags(const char* path) {
  struct statvfs st {};
  if (::statvfs(path, &st) != 0) return 0;
  unsigned long flags = 0;
  for (const auto& [from, to] :
       {std::pair{ST_NOSUID, MS_NOSUID}, std::pair{ST_NODEV, MS_NODEV},
        std::pair{ST_NOEXEC, MS_NOEXEC}, std::pair{ST_NOATIME, MS_NOATIME},
        std::pair{ST_NODIRATIME, MS_NODIRATIME}, std::pair{ST_RELATIME, MS_RELATIME}}) {
    if ((st.f_flag & from) != 0) flags |= to;
  }
  return flags;
}

// Moves this process into a mount namespace of its own, where no mount
// event reaches another namespace, and makes `changes` there.
bool ChangeMounts(const std::vector<RunOptions::MountChange>& changes) {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return false;
  }
  for (const RunOptions::MountChange& change : changes) {
    const char* target = change.target.c_str();
    if (change.kind == RunOptions::MountChange::kDetach) {
      if (::umount2(target, MNT_DETACH) != 0) return false;
      continue;
    }
    if (change.kind == RunOptions::MountChange::kEmptyFolder) {
      if (::mount("none", target, "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                  "size=4k,mode=0555") != 0) {
        return false;
      }
      continue;
    }
    if (::mount(change.source.c_str(), target, nullptr, MS_BIND, nullptr) != 0) return false;
    if (change.kind == RunOptions::MountChange::kBindReadOnly &&
        ::mount(nullptr, target, nullptr,
                MS_REMOUNT | MS_BIND | MS_RDONLY | LockedMountFlags(target), nullptr) != 0) {
      return false;
    }
  }
  return true;
}

// Runs `work`, then writes the checks of the running test that failed in
// it to standard error: what the child of a test fails is not the test's
// own. Whether none failed.
bool PassesItsChecks(const std::function<void()>& work) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter checks(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    work();
  }
  bool passed = true;
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& result = results.GetTestPartResult(i);
    if (!result.failed()) continue;
    passed = false;
    std::fprintf(stderr, "%s:%d: Failure in a child process\n%s\n",
                 result.file_name() != nullptr ? result.file_name() : "?", result.line_number(),
                 result.message());
  }
  return passed;
}

#ifdef CORVEL_LEAK_CHECK
// Whether a leak check of this process found a leak. Not checked where the
// process file system is not mounted (a child may unmount it), which the
// checker needs.
bool LeaksFound() {
  if (::access("/proc/self/task", R_OK) != 0) return false;
  // The checker traces this process, which a change of identity made
  // undumpable, and so untraceable without CAP_SYS_PTRACE.
  (void)::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
  return __lsan_do_recoverable_leak_check() != 0;
}
#endif

// How a child of RunForked ends where it did not finish its work.
enum ChildEnd { kSetupFailed = 126, kResultLost = 125, kCheckFailed = 124 };

}  // namespace

bool RefuseCalls(const std::vector<RefusedCall>& calls) {
  std::vector<Action> actions;
  for (const RefusedCall& call : calls) {
    actions.push_back({call.number, FailWith(call.err), call.argument});
  }
  return Filter(actions, 0) >= 0;
}

int WatchFlocks() {
  return static_cast<int>(FilterFlock(SECCOMP_RET_USER_NOTIF, SECCOMP_FILTER_FLAG_NEW_LISTENER));
}

void AnswerFlocks(int listener, int pid, const std::function<void(int, int, int)>& at_flock,
                  const std::atomic<bool>& done) {
  while (!done) {
    pollfd ready{listener, POLLIN, 0};
    const int n = ::poll(&ready, 1, 100);
    if (n < 0 && errno != EINTR) return;
    if (n > 0 && (ready.revents & (POLLHUP | POLLERR)) != 0) return;
    if (n <= 0) continue;
    seccomp_notif call{};
    // Fails where the call was given up meanwhile (a signal interrupted it).
    if (::ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) continue;
    at_flock(pid, static_cast<int>(call.data.args[0]), static_cast<int>(call.data.args[1]));
    seccomp_notif_resp answer{};
    answer.id = call.id;
    answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    (void)::ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
  }
}

std::string RunForked(const std::string& child, const std::function<bool()>& setup,
                      const std::function<std::string()>& work) {
  int result[2];
  if (!MakePipe(result)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return "";
  }
  // What this process has not written out yet, the child would write again.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(result[0]);
    if (!setup()) ::_exit(kSetupFailed);
    std::string text;
    const bool passed = PassesItsChecks([&] { text = work(); });
    size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = ::write(result[1], text.data() + written, text.size() - written);
      if (n <= 0) ::_exit(kResultLost);
      written += static_cast<size_t>(n);
    }
    std::fflush(nullptr);
    if (!passed) ::_exit(kCheckFailed);
#ifdef CORVEL_LEAK_CHECK
    if (LeaksFound()) ::_exit(CORVEL_SANITIZER_EXITCODE);
#endif
    ::_exit(0);
  }
  ::close(result[1]);
  if (pid < 0) {
    ::close(result[0]);
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return "";
  }
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(result[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  ::close(result[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return text;
  std::string why = "did not finish its work (status " + std::to_string(status) + ")";
  if (WIFEXITED(status)) {
    switch (WEXITSTATUS(status)) {
      case kSetupFailed:
        why = "could not be set up";
        break;
      case kCheckFailed:
        why = "failed a check (above)";
        break;
#ifdef CORVEL_SANITIZER_EXITCODE
      case CORVEL_SANITIZER_EXITCODE:
        why = "made a sanitizer report (above)";
        break;
#endif
    }
  }
  ADD_FAILURE() << child << " " << why;
  return "";
}

std::string RunInChild(const RunOptions::User& user, const std::function<std::string()>& work) {
  return RunForked(
      "the child as user " + std::to_string(user.uid), [&] { return BecomeUser(user); }, work);
}

BackgroundChild::BackgroundChild(const RunOptions::User& user, const std::function<void()>& work) {
  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
    if (!BecomeUser(user)) ::_exit(126);
    work();
    ::_exit(0);
  }
  if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
}

BackgroundChild::~BackgroundChild() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void BackgroundChild::Pause() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGSTOP);
  int status = 0;
  while (::waitpid(pid_, &status, WUNTRACED) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) || WIFSIGNALED(status)) pid_ = -1;  // reaped
}

void BackgroundChild::Resume() {
  if (pid_ > 0) ::kill(pid_, SIGCONT);
}

std::string RunResult::Describe() const {
  std::ostringstream s;
  if (!start_error.empty()) {
    s << "could not start: " << start_error;
  } else if (signal != 0) {
    s << "signal " << signal << (timed_out ? " (timed out)" : "");
  } else {
    s << "exit " << exit_code;
  }
  s << "\n--- stdout ---\n" << out << "\n--- stderr ---\n" << err << "\n---";
  return s.str();
}

RunResult RunProgram(const std::string& program, const RunOptions& options) {
  RunResult result;
  // Everything the child needs is built before fork: after it, only
  // async-signal-safe calls.
  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
  std::vector<std::string> env_strings = ChildEnvironment(options);
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);
  const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();
  const std::optional<RunOptions::User> user = options.user;
  const std::vector<int>& ignored = options.ignored_signals;

  // Writing to a child that stopped reading must give EPIPE, not end the test.
  ::signal(SIGPIPE, SIG_IGN);

  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1}, status_pipe[2] = {-1, -1};
  const bool feed = options.stdin_data.has_value() && !options.close_stdin;
  int null_fd = -1;
  if (!options.close_stdin && !feed) null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  int err_file = -1;
  if (!options.err_file.empty()) {
    err_file = ::open(options.err_file.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (err_file < 0) {
      result.start_error = "open " + options.err_file + ": " + std::strerror(errno);
      CloseFd(null_fd);
      return result;
    }
  }
  int listening[2] = {-1, -1};  // the child's flock listener comes through it
  auto close_all = [&] {
    for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1], &status_pipe[0],
                    &status_pipe[1], &null_fd, &err_file, &listening[0], &listening[1]})
      CloseFd(*fd);
  };
  if ((feed && !MakePipe(in)) || !MakePipe(out) || !MakePipe(err) || !MakePipe(status_pipe) ||
      (options.at_flock && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, listening) != 0)) {
    result.start_error = std::string("pipe: ") + std::strerror(errno);
    close_all();
    return result;
  }

  pid_t pid = ::fork();
  if (pid < 0) {
    result.start_error = std::string("fork: ") + std::strerror(errno);
    close_all();
    return result;
  }
  if (pid == 0) {
    // Child: each signal's default action but for those asked ignored, none
    // blocked, its own streams, then the program.
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
      action.sa_handler = SIG_DFL;
      for (const int i : ignored) {
        if (i == signal) action.sa_handler = SIG_IGN;
      }
      (void)::sigaction(signal, &action, nullptr);  // SIGKILL, SIGSTOP: refused, and default
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (feed) {
      ::dup2(in[0], 0);
    } else if (null_fd >= 0) {
      ::dup2(null_fd, 0);
    } else {
      ::close(0);
    }
    ::dup2(out[1], 1);
    ::dup2(err_file >= 0 ? err_file : err[1], 2);
    // The parent learns of a failed step by its errno on the status pipe.
    auto give_up = [&] {
      int e = errno;
      (void)!::write(status_pipe[1], &e, sizeof e);
      ::_exit(127);
    };
    if (!options.mounts.empty() && !ChangeMounts(options.mounts)) give_up();
    if (cwd != nullptr && ::chdir(cwd) != 0) give_up();
    if (!options.dropped_capabilities.empty() &&
        !DropCapabilities(options.dropped_capabilities, false)) {
      give_up();
    }
    if (user && !BecomeUser(*user)) give_up();
    if (!options.refused_calls.empty() && !RefuseCalls(options.refused_calls)) give_up();
    if (options.at_flock && !WatchFlock(listening[1])) give_up();
    ::execve(argv[0], argv.data(), envp.data());
    give_up();
  }

  CloseFd(in[0]);
  CloseFd(out[1]);
  CloseFd(err[1]);
  CloseFd(status_pipe[1]);
  CloseFd(null_fd);
  CloseFd(err_file);
  CloseFd(listening[1]);

  // The child's flock calls are answered from the moment it sends their
  // listener, which it does before the program starts.
  const int listener = listening[0] >= 0 ? ReceiveListener(listening[0]) : -1;
  CloseFd(listening[0]);
  std::atomic<bool> reaped{false};
  std::thread answering;
  if (listener >= 0) {
    answering =
        std::thread(AnswerFlocks, listener, pid, std::cref(options.at_flock), std::cref(reaped));
  }

  int exec_errno = 0;
  if (::read(status_pipe[0], &exec_errno, sizeof exec_errno) ==
      static_cast<ssize_t>(sizeof exec_errno)) {
    result.start_error = std::string("exec ") + program + ": " + std::strerror(exec_errno);
  } else if (options.started) {
    options.started(pid);
  }
  CloseFd(status_pipe[0]);

  if (in[1] >= 0) ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
  size_t written = 0;
  const std::string empty;
  const std::string& input = feed ? *options.stdin_data : empty;
  if (in[1] >= 0 && input.empty()) CloseFd(in[1]);

  const auto deadline = Clock::now() + options.time_limit;
  bool killed = false;
  char buf[65536];
  while (out[0] >= 0 || err[0] >= 0) {
    pollfd fds[3];
    int n = 0;
    int idx_out = -1, idx_err = -1, idx_in = -1;
    if (out[0] >= 0) {
      fds[n] = {out[0], POLLIN, 0};
      idx_out = n++;
    }
    if (err[0] >= 0) {
      fds[n] = {err[0], POLLIN, 0};
      idx_err = n++;
    }
    if (in[1] >= 0) {
      fds[n] = {in[1], POLLOUT, 0};
      idx_in = n++;
    }
    int wait_ms = 100;
    if (!killed) {
      auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        ::kill(pid, SIGKILL);
        killed = true;
        result.timed_out = true;
        CloseFd(in[1]);
        continue;
      }
      wait_ms = static_cast<int>(std::min<long long>(left, 1000));
    } else if (Clock::now() > deadline + std::chrono::seconds(5)) {
      break;  // a grandchild holds the pipes open; stop collecting
    }
    int ready = ::poll(fds, static_cast<nfds_t>(n), wait_ms);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    auto drain = [&](int idx, int& fd, std::string& sink) {
      if (idx < 0 || (fds[idx].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return;
      ssize_t got = ::read(fd, buf, sizeof buf);
      if (got > 0) {
        sink.append(buf, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        CloseFd(fd);
      }
    };
    drain(idx_out, out[0], result.out);
    drain(idx_err, err[0], result.err);
    if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      ssize_t put = ::write(in[1], input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if ((put < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) CloseFd(in[1]);
    }
  }
  CloseFd(in[1]);
  CloseFd(out[0]);
  CloseFd(err[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  reaped = true;
  if (answering.joinable()) answering.join();
  if (listener >= 0) ::close(listener);
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.exit_code = -1;
  }
#ifdef CORVEL_SANITIZER_EXITCODE
  // A report on a failure path would otherwise pass for the failure itself.
  if (SanitizerReported(result)) {
    ADD_FAILURE() << program << " reported a sanitizer error: " << result.Describe();
  }
#endif
  return result;
}

std::string AsPlainUser(const std::function<std::string()>& work) {
  if (::geteuid() != 0) return work();
  return RunInChild({kPlainUser, kPlainUser}, work);
}

bool SanitizerReported(const RunResult& result) {
#ifdef CORVEL_SANITIZER_EXITCODE
  if (result.start_error.empty() && result.exit_code == CORVEL_SANITIZER_EXITCODE) return true;
#endif
  for (const char* heading :
       {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "SUMMARY: AddressSanitizer",
        "SUMMARY: UndefinedBehaviorSanitizer", "SUMMARY: LeakSanitizer"}) {
    if (result.err.find(heading) != std::string::npos) return true;
  }
  return false;
}

}  // namespace corvel::test
