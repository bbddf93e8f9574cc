// The usage-analytics log lines.
#include "sdk/analytics/logger.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace corvel::sdk::analytics {

Logger::Logger(Writer out, int pid, Clock now, Exit exit)
    : out_(std::move(out)), now_(std::move(now)), exit_(std::move(exit)) {
  // The prefixes are built once, here, so each line only joins strings; for pid 42 the info prefix
  // is "[42] INFO ".
  const std::string id = "[" + std::to_string(pid) + "] ";
  prefixes_[kInfo] = id + "INFO ";
  prefixes_[kWarning] = id + "WARNING ";
  prefixes_[kError] = id + "ERROR ";
}

void Logger::SetOutput(Writer out) {
  std::lock_guard guard(mu_);
  out_ = std::move(out);
}

void Logger::Line(Level level, std::string_view text) {
  std::tm t = now_();
  char stamp[80];  // room for any int fields, so nothing is cut
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string line = prefixes_[level] + stamp + std::string(text);
  // The prefix is never empty, so back() always has a character; text that already ends in a line
  // feed gets no second one.
  if (line.back() != '\n') line += '\n';
  // The lock covers only the writer, which SetOutput swaps under the same lock; stamping and
  // joining run unlocked, so lines from several threads stay whole but may reach the output out of
  // stamp order.
  std::lock_guard guard(mu_);
  if (out_) out_(line);
}

void Logger::FatalLine(std::string_view text) {
  Line(kError, text);
  // The error line has been handed to the writer before exit_ runs.
  exit_(1);
}

Logger New(Logger::Writer out) {
  return Logger(
      std::move(out), static_cast<int>(::getpid()),
      [] {
        std::time_t now = std::time(nullptr);
        // Zero-filled, so the fields hold defined values even where localtime_r fails.
        std::tm local{};
        ::localtime_r(&now, &local);
        return local;
      },
      [](int status) { std::exit(status); });
}

}  // namespace corvel::sdk::analytics
