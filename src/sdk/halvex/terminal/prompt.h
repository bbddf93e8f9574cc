// One question on the terminal: shows it, reads one answer and converts it
// into the type of a destination variable, asking again after a wrong answer.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/result.h"

namespace corvel::sdk::terminal {

// Error kinds of the input errors (platform::Error::kind), compared instead
// of texts.
enum InputErrorKind : int {
  kInputEmpty = 4101,  // "input is empty"
  kInputNotNumber,     // "input is not a number"
  kInputNotFloat,      // "input is not a floating point number"
  kInputNotYesNo,      // "input must be 'y', 'n', 'yes' or 'no'"
  kInputOutOfRange,    // "input is out of range"
};

platform::Error InputEmptyError();
platform::Error InputNotNumberError();
platform::Error InputNotFloatError();
platform::Error InputNotYesNoError();
platform::Error InputOutOfRangeError();

// A check of an answer; an error makes the attempt wrong (its text is shown
// before asking again).
using ValidateFunc = std::function<platform::Status(const std::string& answer)>;

struct PromptOptions {
  bool required = false;      // an empty answer is wrong (else the default stays)
  bool hide_input = false;    // no echo when the input is a console
  bool hide_default = false;  // neither the current value nor the yes/no hint in the question
  bool no_loop = false;       // a wrong answer ends the question with its error
  ValidateFunc validate;      // may be empty
};

// A variable that holds a value of one of the kinds a prompt can fill;
// std::monostate is "no value".
using DynamicValue = std::variant<std::monostate, bool, int8_t, int16_t, int32_t, int64_t, uint8_t,
                                  uint16_t, uint32_t, uint64_t, float, double, std::string>;

// Where an answer goes; the value it holds before the question is the default.
using Destination =
    std::variant<bool*, int8_t*, int16_t*, int32_t*, int64_t*, uint8_t*, uint16_t*, uint32_t*,
                 uint64_t*, float*, double*, std::string*, DynamicValue*>;

// The streams a question runs on. `input_fd` is the operating-system file
// behind `input`, or -1 when there is none (a pipe or string stream given
// as a C++ stream): only a file descriptor can count as a console.
struct PromptStreams {
  std::istream* input;
  int input_fd;
  std::ostream* output;
};

class Prompt {
 public:
  // An empty `choices` makes a single-value prompt.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         PromptStreams streams);

  // Runs the question: errors are the destination check ("<message>
  // (invalid destination: nil)"), a failed read ("Could not read from input:
  // <cause>"), and, with no_loop, the wrong answer's error unchanged.
  platform::Status Resolve(Destination destination);

 private:
  platform::Status ResolveSingle(Destination destination);
  platform::Status ResolveChoices(Destination destination);
  platform::Result<std::string> ShowAndRead(const std::string& question);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
  PromptStreams streams_;
};

// Prompts on the process's standard input and output.
std::unique_ptr<Prompt> NewPrompt(std::string message, PromptOptions options = {});
std::unique_ptr<Prompt> NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                                         PromptOptions options = {});

// Reads one line from `fd` without echo, the terminal mode restored after it
// and, should SIGINT or SIGTERM arrive meanwhile, restored before the process
// ends with status 2. The line end is dropped; blanks stay.
platform::Result<std::string> ReadHiddenLine(int fd);

}  // namespace corvel::sdk::terminal
