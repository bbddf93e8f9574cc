// Failure output, the confirmation of disruptive actions and JSON output.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "api/models/record.h"
#include "platform/cli/cli.h"
#include "platform/json.h"
#include "platform/result.h"
#include "plugin/utils/exit_error.h"
#include "sdk/halvex/terminal/ui.h"

namespace corvel::plugin::utils {

// "FAILED", the message as it stands but for the registered secrets
// (sdk::trace::MaskSecrets), an empty line; exit status 1.
ExitError FailWithError(std::string_view message, sdk::terminal::UI& ui);

// An API error document as the two-column error table, each cell masked as
// FailWithError masks its message (status 2); a time-out as the translated
// time-out message, any other error as its text (status 1).
ExitError FailGotError(const platform::Error& error, sdk::terminal::UI& ui);

// Asks `question` (taken as text, never as a format) unless -f/--force is set.
// Declined: "Aborted." in the failure colour, status 2; an unreadable answer
// fails with status 1.
CommandResult PromptDelete(const platform::cli::Context& command_line, std::string_view question,
                           sdk::terminal::UI& ui);

// Writes `value` indented by four blanks, without a trailing line feed.
void WriteJSONValue(const platform::json::Value& value, sdk::terminal::UI& ui);

// Writes a list as WriteJSONValue writes the array of its items, one item at
// a time, so that a long list is never held twice: the text goes out in large
// pieces and the stream is flushed once, at the end.
class JSONArrayWriter {
 public:
  // kHoldUntilFinish: nothing is written before Finish, so that a list whose
  // reading fails half-way leaves no half array behind.
  enum Mode { kPieces, kHoldUntilFinish };
  explicit JSONArrayWriter(sdk::terminal::UI& ui, Mode mode = kPieces) : ui_(ui), mode_(mode) {}
  void Item(const platform::json::Value& item);
  // Ends the array; a list without items is written as `empty` ("[]" or "null").
  void Finish(std::string_view empty);

 private:
  sdk::terminal::UI& ui_;
  Mode mode_;
  std::vector<std::string> held_;  // kHoldUntilFinish: the pieces before text_
  std::string text_;
  bool any_ = false;
};

// Writes each record of a list (optional records: an absent one is null).
template <class Range>
void WriteJSONList(Range&& records, std::string_view empty, sdk::terminal::UI& ui) {
  JSONArrayWriter out(ui);
  for (const auto& record : records) out.Item(api::models::ToJson(record));
  out.Finish(empty);
}

// Writes a record, a list of records, or any member value as JSON.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
void WriteJSON(const T& value, sdk::terminal::UI& ui) {
  if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<std::string>>) {
    WriteJSONList(value, "[]", ui);
  } else {
    WriteJSONValue(api::models::ToJson(value), ui);
  }
}

}  // namespace corvel::plugin::utils
