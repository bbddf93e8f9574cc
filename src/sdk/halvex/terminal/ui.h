// The terminal UI of one command run: lines, markers, tables, the raw output
// stream and questions.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.h"
#include "platform/result.h"
#include "sdk/halvex/terminal/prompt.h"
#include "sdk/halvex/terminal/table.h"

namespace corvel::sdk::terminal {

// What a question gives: the destination's value (the default when it failed)
// and the question's error.
template <class T>
struct Answer {
  T value{};
  platform::Status status;
};

// Every operation that takes text comes in two forms: text alone, written
// exactly as it stands (a "%" is an ordinary character), and a format with
// at least one value, filled printf-style ("%s", "%d", "%v", "%T").
class UI {
 public:
  virtual ~UI() = default;

  // Single-value question on text, no default shown, no second attempt.
  virtual Answer<std::string> Ask(std::string_view question) = 0;
  // As Ask, the answer read without echo on a console.
  virtual Answer<std::string> AskForPassword(std::string_view question) = 0;
  // A choices question on this UI's streams; the caller resolves it.
  virtual std::unique_ptr<terminal::Prompt> ChoicesPrompt(std::string message,
                                                          std::vector<std::string> choices,
                                                          PromptOptions options = {}) = 0;
  // Yes/no question: y, yes / n, no in any letter case, empty as no; any
  // other answer is an error at once (value false).
  virtual Answer<bool> Confirm(std::string_view question) = 0;
  // As Confirm, starting at `default_value` (given back on an empty answer).
  virtual Answer<bool> ConfirmWithDefault(bool default_value, std::string_view question) = 0;
  // The failure-coloured translated "FAILED" line, the message line, an empty line.
  virtual void Failed(std::string_view message) = 0;
  // The success-coloured translated "OK" line.
  virtual void Ok() = 0;
  // A single-value question on this UI's streams; the caller resolves it.
  virtual std::unique_ptr<terminal::Prompt> Prompt(std::string message,
                                                   PromptOptions options = {}) = 0;
  // The text and a line feed.
  virtual void Say(std::string_view text) = 0;
  // Choices question (asks again after a wrong answer): the index of the first
  // choice equal to the answer, -1 for none or a failed question.
  virtual Answer<int> SelectOne(std::vector<std::string> choices, std::string_view question) = 0;
  // A table writing to this UI's output.
  virtual std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) = 0;
  // The warning-coloured text and a line feed.
  virtual void Warn(std::string_view text) = 0;
  // The output stream itself (JSON is written to it directly).
  virtual std::ostream& Writer() = 0;

  template <class A, class... R>
  Answer<std::string> Ask(std::string_view format, const A& a, const R&... r) {
    return Ask(std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  Answer<std::string> AskForPassword(std::string_view format, const A& a, const R&... r) {
    return AskForPassword(std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  Answer<bool> Confirm(std::string_view format, const A& a, const R&... r) {
    return Confirm(std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  Answer<bool> ConfirmWithDefault(bool default_value, std::string_view format, const A& a,
                                  const R&... r) {
    return ConfirmWithDefault(default_value, std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  void Failed(std::string_view format, const A& a, const R&... r) {
    Failed(std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  void Say(std::string_view format, const A& a, const R&... r) {
    Say(std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  Answer<int> SelectOne(std::vector<std::string> choices, std::string_view format, const A& a,
                        const R&... r) {
    return SelectOne(std::move(choices), std::string_view(platform::Sprintf(format, a, r...)));
  }
  template <class A, class... R>
  void Warn(std::string_view format, const A& a, const R&... r) {
    Warn(std::string_view(platform::Sprintf(format, a, r...)));
  }
};

// A UI reading `in` and writing `out`. `in_fd` is the file descriptor behind
// `in` when it is an operating-system file (then a console is detected), else -1.
std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, int in_fd = -1);

// The UI of a command run: standard input and standard output.
std::unique_ptr<UI> NewStdUI();

}  // namespace corvel::sdk::terminal
