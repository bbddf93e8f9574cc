// Values the commands read from their command lines.
#include "plugin/utils/inputs.h"

#include "platform/boolparse.h"
#include "platform/format.h"
#include "plugin/i18n/i18n.h"
#include "sdk/common/file_helpers/file_helpers.h"

namespace corvel::plugin::utils {

std::optional<int32_t> ReadPortSpeed(std::string_view text) {
  auto speed = platform::ParseInt(text, 32);
  // Zero and negatives are refused as well as unreadable text, so any speed returned is at least
  // 1.
  if (!speed || *speed <= 0) return std::nullopt;
  return static_cast<int32_t>(*speed);
}

std::optional<int32_t> ReadPortSpeedFlag(std::string_view text) {
  // An empty flag means no speed was given and reads as 0, while an explicit "0" is refused by
  // ReadPortSpeed.
  if (text.empty()) return 0;
  return ReadPortSpeed(text);
}

std::string PortSpeedMessage() { return i18n::T("port speed should be a number in Mbps. eg: 100"); }

platform::Result<std::string> ReadAtFile(const std::string& value) {
  // Only a leading "@" names a file: "a@b" comes back unchanged.
  if (!value.starts_with('@')) return value;
  auto content = sdk::file_helpers::ReadFile(value.substr(1), kAtFileLimit);
  if (content) return std::move(*content);
  std::string reason = content.error().message;
  // For a file over the bound, the reason names the limit of 1048576 bytes in place of the
  // library's message.
  if (content.error().kind == sdk::file_helpers::kTooLarge) {
    reason = "it holds more than 1 MiB (" + std::to_string(kAtFileLimit) +
             " bytes), the most read from a file given with \"@\"";
  }
  return platform::Error(
      platform::Sprintf("%s %s: %s", i18n::T("failed reading file"), value, reason));
}

}  // namespace corvel::plugin::utils
