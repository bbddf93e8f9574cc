// The usage-analytics log: three line loggers (information, warning, error)
// on one output. Nothing in the plug-in writes to it.
#pragma once

#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/format.h"

namespace corvel::sdk::analytics {

class Logger {
 public:
  using Writer = std::function<void(std::string_view line)>;
  using Clock = std::function<std::tm()>;  // the local date and time
  using Exit = std::function<void(int status)>;

  // Lines begin with "[<pid>] INFO ", "[<pid>] WARNING " or "[<pid>] ERROR ",
  // then "YYYY/MM/DD HH:MM:SS ".
  Logger(Writer out, int pid, Clock now, Exit exit);

  // Points all three line loggers at `out`.
  void SetOutput(Writer out);

  // The first form writes the values in their default form, the second fills
  // a format, the third separates the values by blanks.
  template <class... A>
  void Info(const A&... v) {
    Line(kInfo, platform::Sprint(v...));
  }
  template <class... A>
  void Infof(std::string_view f, const A&... v) {
    Line(kInfo, platform::Sprintf(f, v...));
  }
  template <class... A>
  void Infoln(const A&... v) {
    Line(kInfo, platform::Sprintln(v...));
  }
  template <class... A>
  void Warn(const A&... v) {
    Line(kWarning, platform::Sprint(v...));
  }
  template <class... A>
  void Warnf(std::string_view f, const A&... v) {
    Line(kWarning, platform::Sprintf(f, v...));
  }
  template <class... A>
  void Warnln(const A&... v) {
    Line(kWarning, platform::Sprintln(v...));
  }
  template <class... A>
  void Error(const A&... v) {
    Line(kError, platform::Sprint(v...));
  }
  template <class... A>
  void Errorf(std::string_view f, const A&... v) {
    Line(kError, platform::Sprintf(f, v...));
  }
  template <class... A>
  void Errorln(const A&... v) {
    Line(kError, platform::Sprintln(v...));
  }
  // As the error forms, then the end of the process with status 1.
  template <class... A>
  void Fatal(const A&... v) {
    FatalLine(platform::Sprint(v...));
  }
  template <class... A>
  void Fatalf(std::string_view f, const A&... v) {
    FatalLine(platform::Sprintf(f, v...));
  }
  template <class... A>
  void Fatalln(const A&... v) {
    FatalLine(platform::Sprintln(v...));
  }

 private:
  enum Level { kInfo, kWarning, kError };
  void Line(Level level, std::string_view text);
  void FatalLine(std::string_view text);

  std::mutex mu_;
  Writer out_;
  std::string prefixes_[3];
  Clock now_;
  Exit exit_;
};

// A logger on `out` with this process's identifier, the local clock and std::exit.
Logger New(Logger::Writer out);

}  // namespace corvel::sdk::analytics
