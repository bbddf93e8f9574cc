// Fuzzes the gzip reader, and its writer against it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/gzip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvel::platform;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)Gunzip(bytes);
  auto back = Gunzip(Gzip(bytes));
  if (!back.ok() || *back != bytes) std::abort();
  return 0;
}
