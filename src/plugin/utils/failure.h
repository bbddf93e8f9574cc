// Failure output, the confirmation of disruptive actions and JSON output.
#pragma once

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

// "FAILED", the message as it stands, an empty line; exit status 1.
ExitError FailWithError(std::string_view message, sdk::terminal::UI& ui);

// An API error document as the two-column error table (status 2); a time-out
// as the translated time-out message, any other error as its text (status 1).
ExitError FailGotError(const platform::Error& error, sdk::terminal::UI& ui);

// Asks `question` (taken as text, never as a format) unless -f/--force is set.
// Declined: "Aborted." in the failure colour, status 2; an unreadable answer
// fails with status 1.
CommandResult PromptDelete(const platform::cli::Context& command_line, std::string_view question,
                           sdk::terminal::UI& ui);

// Writes `value` indented by four blanks, without a trailing line feed.
void WriteJSONValue(const platform::json::Value& value, sdk::terminal::UI& ui);

// Writes a record, a list of records, or any member value as JSON.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
void WriteJSON(const T& value, sdk::terminal::UI& ui) {
  if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<std::string>>) {
    std::vector<platform::json::Value> items;
    items.reserve(value.size());
    for (const auto& item : value) items.push_back(api::models::ToJson(item));
    WriteJSONValue(platform::json::Value::Array(std::move(items)), ui);
  } else {
    WriteJSONValue(api::models::ToJson(value), ui);
  }
}

}  // namespace corvel::plugin::utils
