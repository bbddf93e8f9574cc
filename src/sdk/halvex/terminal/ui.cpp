// The terminal UI over an input and an output stream.
#include "sdk/halvex/terminal/ui.h"

#include <unistd.h>

#include "platform/std_streams.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/visible.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::terminal {
namespace {

// The options of the UI's own questions: no default shown.
PromptOptions HiddenDefault(bool hide_input, bool no_loop) {
  // The UI's own questions never show the current value or the yes/no hint; `no_loop` decides
  // whether a wrong answer ends the question with its error or asks again.
  PromptOptions options;
  options.hide_input = hide_input;
  options.hide_default = true;
  options.no_loop = no_loop;
  return options;
}

// The `using` declarations keep the base's format-taking template overloads visible, since
// overriding a name in a derived class hides every base overload of it.
class TerminalUI : public UI {
 public:
  TerminalUI(std::istream& in, std::ostream& out, int in_fd) : in_(in), out_(out), in_fd_(in_fd) {}

  using UI::Ask;
  using UI::AskForPassword;
  using UI::Confirm;
  using UI::ConfirmWithDefault;
  using UI::Failed;
  using UI::Say;
  using UI::SelectOne;
  using UI::Warn;

  Answer<std::string> Ask(std::string_view question) override {
    // With no_loop set, one wrong answer ends the question, and AskText then returns an empty
    // value.
    return AskText(question, HiddenDefault(false, true));
  }

  Answer<std::string> AskForPassword(std::string_view question) override {
    // Echo is turned off only when `in_fd_` is a console; with -1 the answer is read as usual.
    return AskText(question, HiddenDefault(true, true));
  }

  std::unique_ptr<terminal::Prompt> ChoicesPrompt(std::string message,
                                                  std::vector<std::string> choices,
                                                  PromptOptions options) override {
    return std::make_unique<terminal::Prompt>(std::move(message), std::move(choices),
                                              std::move(options), Streams());
  }

  Answer<bool> Confirm(std::string_view question) override {
    // Starting at false makes an empty answer give false.
    return ConfirmWithDefault(false, question);
  }

  Answer<bool> ConfirmWithDefault(bool default_value, std::string_view question) override {
    Answer<bool> answer{default_value, {}};
    terminal::Prompt prompt(std::string(question), {}, HiddenDefault(false, true), Streams());
    // The prompt writes straight into `answer.value`, so the default it shows and keeps on an
    // empty answer is `default_value`.
    answer.status = prompt.Resolve(&answer.value);
    // A failed question gives its starting value, whatever an attempt stored.
    if (!answer.status.ok()) answer.value = default_value;
    return answer;
  }

  void Failed(std::string_view message) override {
    Write(FailureColor(i18n::T("FAILED")) + "\n" + std::string(message) + "\n\n");
  }

  void Ok() override { Write(SuccessColor(i18n::T("OK")) + "\n"); }

  std::unique_ptr<terminal::Prompt> Prompt(std::string message, PromptOptions options) override {
    return std::make_unique<terminal::Prompt>(std::move(message), std::vector<std::string>{},
                                              std::move(options), Streams());
  }

  void Say(std::string_view text) override { Write(std::string(text) + "\n"); }

  Answer<int> SelectOne(std::vector<std::string> choices, std::string_view question) override {
    std::string chosen;
    terminal::Prompt prompt(std::string(question), choices, HiddenDefault(false, false), Streams());
    // With no_loop off, the prompt asks again after a wrong answer. The value stays -1 unless a
    // choice matches the answer.
    Answer<int> answer{-1, prompt.Resolve(&chosen)};
    if (!answer.status.ok()) return answer;
    for (size_t i = 0; i < choices.size(); ++i) {
      // The first equal choice wins: with choices {"a", "b", "a"} and answer "a", the value is 0.
      if (choices[i] == chosen) {
        answer.value = static_cast<int>(i);
        break;
      }
    }
    return answer;
  }

  std::unique_ptr<terminal::Table> Table(std::vector<std::string> headers) override {
    // Tables write to `out_` directly rather than through Write, because the table makes its own
    // cells and headings visible.
    return NewTable(out_, std::move(headers));
  }

  void Warn(std::string_view text) override { Write(WarningColor(text) + "\n"); }

  std::ostream& Writer() override { return out_; }

 private:
  PromptStreams Streams() { return PromptStreams{&in_, in_fd_, &out_}; }

  // Every line goes out with the control characters of outside text shown.
  void Write(const std::string& text) {
    // While colours are on, Visible keeps this program's own colour sequences, so the coloured
    // FAILED, OK and warning text shows in colour while any other escape in the message is shown
    // escaped.
    out_ << Visible(text);
    out_.flush();
  }

  Answer<std::string> AskText(std::string_view question, PromptOptions options) {
    Answer<std::string> answer;
    terminal::Prompt prompt(std::string(question), {}, std::move(options), Streams());
    answer.status = prompt.Resolve(&answer.value);
    // On failure the caller gets an empty string, never a partly stored answer.
    if (!answer.status.ok()) answer.value.clear();
    return answer;
  }

  std::istream& in_;
  std::ostream& out_;
  int in_fd_;
};

}  // namespace

std::unique_ptr<UI> NewUI(std::istream& in, std::ostream& out, int in_fd) {
  return std::make_unique<TerminalUI>(in, out, in_fd);
}

std::unique_ptr<UI> NewStdUI() {
  // Passing STDIN_FILENO lets hidden input and console detection work on the real standard input.
  return NewUI(platform::StdIn(), platform::StdOut(), STDIN_FILENO);
}

}  // namespace corvel::sdk::terminal
