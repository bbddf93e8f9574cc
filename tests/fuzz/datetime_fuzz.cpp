// Fuzzes the date-time reader under each of its option sets, and the writer
// and calendar arithmetic over whatever it reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/datetime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvel::platform;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Rfc3339Options strict;
  strict.one_digit_hour = false;
  strict.utc_only = true;
  strict.max_fraction_digits = 3;
  for (const Rfc3339Options& options : {Rfc3339Options{}, strict}) {
    auto parsed = ParseRfc3339(text, options);
    if (!parsed.ok()) continue;
    (void)ParseRfc3339(FormatRfc3339(*parsed, 9));
    (void)ToCivil(*parsed);
    (void)FormatRfc3339(ToLocal(*parsed), 0);
  }
  return 0;
}
