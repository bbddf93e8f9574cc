// Fuzzes both Base64 readers: what they read, they write back and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvel::platform;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto bytes = Base64Decode(text); bytes.ok()) {
    auto again = Base64Decode(Base64Encode(*bytes));
    if (!again.ok() || *again != *bytes) std::abort();
  }
  if (auto bytes = Base64UrlDecode(text); bytes.ok()) {
    auto again = Base64UrlDecode(Base64UrlEncode(*bytes));
    if (!again.ok() || *again != *bytes) std::abort();
  }
  // Any bytes survive the way out and back.
  auto back = Base64Decode(Base64Encode(text));
  if (!back.ok() || *back != text) std::abort();
  return 0;
}
