// Fuzzes the paging cursor: any next link either gives a start value or fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clientlib/utils/next.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using corvel::clientlib::utils::GetNext;
  corvel::api::models::Next next;
  next.Href.assign(reinterpret_cast<const char*>(data), size);
  auto cursor = GetNext(&next);
  // A link that is not empty never passes for the end of the list.
  if (cursor.ok() && cursor->empty() && !next.Href.empty()) std::abort();
  corvel::clientlib::utils::PageCursor pages;
  std::optional<corvel::api::models::Next> link = next;
  for (int i = 0; i < 3; ++i) {
    auto more = pages.Advance(link);
    if (!more.ok() || !*more) break;
  }
  return 0;
}
