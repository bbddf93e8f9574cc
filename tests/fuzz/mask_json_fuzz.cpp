// Fuzzes the masking of JSON text: any JSON text masked is JSON, and where
// nothing in it is masked it is the text as it came; read as given or with
// its invalid UTF-8 replaced, the same texts are JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/json_reader.h"
#include "sdk/halvex/trace/secrets.h"
#include "sdk/halvex/trace/trace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvel;
  // Values a fuzzer may write in a string, escaped or not, or in a number.
  static const bool registered = [] {
    sdk::trace::RegisterSecret("s3cr-t0k");
    sdk::trace::RegisterSecret("12345678");
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool json = platform::json::Parse(text).ok();
  platform::json::Reader as_given(text, {.keep_invalid_utf8 = true});
  as_given.Skip();
  if (as_given.Finish().ok() != json) std::abort();
  if (!json) return 0;
  const std::string masked = sdk::trace::Sanitize(text);
  if (!platform::json::Parse(masked).ok()) std::abort();
  if (masked.find(sdk::trace::kPrivateDataPlaceholder) == std::string::npos && masked != text) {
    std::abort();
  }
  return 0;
}
