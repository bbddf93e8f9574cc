// Hidden input on a pseudo-terminal: no echo, and the terminal mode restored
// after the answer and when the user interrupts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/prompt.h"
#include "sdk/halvex/terminal/ui.h"

namespace corvel::sdk::terminal {
namespace {

// The code under test reads from slave and the test types into master; master is made non-blocking
// so that Echoed can drain it without hanging.
struct Pty {
  Pty() {
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  // Reads the slave's ECHO flag, which is how the tests see the reader turn echo off and later
  // back on.
  bool Echoing() const {
    struct termios mode;
    return tcgetattr(slave, &mode) == 0 && (mode.c_lflag & ECHO) != 0;
  }
  // Waits (without a time limit on the outcome) until the reader has turned echo off.
  void AwaitEchoOff() const {
    // Polls every millisecond, at most 20000 times, and fails if echo is still on after that.
    for (int i = 0; i < 20000 && Echoing(); ++i) ::usleep(1000);
    ASSERT_FALSE(Echoing());
  }
  std::string Echoed() const {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<size_t>(n));
    return out;
  }
  int master = -1;
  int slave = -1;
};

TEST(HiddenInput, ReadsTheWholeLineWithoutEchoAndRestoresTheMode) {
  Pty pty;
  ASSERT_TRUE(pty.Echoing());
  platform::Result<std::string> answer = platform::Error("not run");
  // ReadHiddenLine blocks until a full line arrives, so it runs on its own thread; typing only
  // starts once echo is off, so the secret never goes through an echoing terminal.
  std::thread reader([&] { answer = ReadHiddenLine(pty.slave); });
  pty.AwaitEchoOff();
  // Nine bytes: the answer with one blank on each side, then LF.
  ASSERT_EQ(::write(pty.master, " s3cret \n", 9), 9);
  reader.join();
  ASSERT_TRUE(answer.ok()) << answer.error().message;
  EXPECT_EQ(*answer, " s3cret ");  // a password keeps its blanks
  EXPECT_TRUE(pty.Echoing());
  // The master side sees whatever the terminal echoes, so the secret must not be there.
  EXPECT_EQ(pty.Echoed().find("s3cret"), std::string::npos);
}

TEST(HiddenInput, AskForPasswordOnAConsoleEndsWithALineFeed) {
  ScopedColors off(false);
  Pty pty;
  std::istringstream unused;
  std::ostringstream out;
  // The UI's text streams are string streams, but the console is the pty's slave, so the password
  // is read from the terminal and not from unused.
  auto ui = NewUI(unused, out, pty.slave);
  Answer<std::string> answer;
  std::thread asker([&] { answer = ui->AskForPassword("Password"); });
  pty.AwaitEchoOff();
  ASSERT_EQ(::write(pty.master, "pw\n", 3), 3);
  asker.join();
  EXPECT_EQ(answer.value, "pw");
  // Only the prompt and one LF are written, because the typed answer is never echoed.
  EXPECT_EQ(out.str(), "Password> \n");
}

TEST(HiddenInput, InterruptRestoresTheModeAndEndsWithStatusTwo) {
  // The read happens in a forked child so that the signal ends only that process; the child must
  // exit with status 2 rather than die of the signal, and the pty must be echoing again
  // afterwards.
  for (int sig : {SIGINT, SIGTERM}) {
    Pty pty;
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      (void)ReadHiddenLine(pty.slave);
      _exit(0);
    }
    pty.AwaitEchoOff();
    ASSERT_EQ(::kill(child, sig), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_TRUE(pty.Echoing()) << "signal " << sig;
  }
}

TEST(HiddenInput, SignalHandlersAreGivenBackAfterTheRead) {
  Pty pty;
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  // The line is written before the read, so ReadHiddenLine returns at once, on this thread.
  ASSERT_EQ(::write(pty.master, "x\n", 2), 2);
  ASSERT_TRUE(ReadHiddenLine(pty.slave).ok());
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  // The SIGINT handler in force after the read must be the same one that was in force before it.
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(HiddenInput, NotATerminalIsAnError) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // A pipe is not a terminal, so the read fails instead of waiting for input.
  EXPECT_FALSE(ReadHiddenLine(fds[0]).ok());
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace corvel::sdk::terminal
