// The paging cursor of list answers.
#include "clientlib/utils/next.h"

#include "platform/url.h"

namespace corvel::clientlib::utils {

using platform::Error;
using platform::Result;

// Only a link that is present but unusable, whose href does not parse, or whose query lacks a
// non-empty start value fails; a missing link and an empty href both give "", which ends the list.
Result<std::string> GetNext(const api::models::Next* next) {
  if (next == nullptr) return std::string();
  if (next->Unusable) {
    return Error(
        "the API's answer holds no next page link: its \"next\" member is not an object with a "
        "text \"href\"");
  }
  if (next->Href.empty()) return std::string();
  const std::string& href = next->Href;
  // Only the query's start value is kept, so the link's host and path never steer which page is
  // read next.
  auto parsed = platform::url::Parse(href);
  if (!parsed) {
    return Error("the next page link \"" + href +
                 "\" of the list does not parse: " + parsed.error().message);
  }
  std::string start = parsed->Query().Get("start");
  if (start.empty()) {
    return Error("the next page link \"" + href + "\" of the list holds no start value");
  }
  return start;
}

// Turns an absent optional into the null pointer, so both forms share one set of rules.
Result<std::string> GetNext(const std::optional<api::models::Next>& next) {
  return GetNext(next ? &*next : nullptr);
}

Error PageListNotAnArray(std::string_view key) {
  return Error("the API's answer holds no list: its \"" + std::string(key) +
               "\" member is not a JSON array");
}

Error TooManyPages() {
  return Error("the list was not read to its end: it goes on past " + std::to_string(kMaxPages) +
               " pages, the most that are followed");
}

Result<bool> PageCursor::Advance(const std::optional<api::models::Next>& next) {
  auto cursor = GetNext(next);
  if (!cursor) return cursor.error();
  // An empty cursor records nothing, so Start() keeps the value of the page just read.
  if (cursor->empty()) return false;
  // The page just read is one of the followed ones (the first has no cursor).
  if (followed_.size() + 1 >= kMaxPages) return TooManyPages();
  // The bound just above holds 9,999 cursors at most: once the link of the 10,000th page read
  // arrives, the check fails. A start value seen before would make the walk loop, so it fails here
  // instead of passing as complete.
  if (!followed_.insert(*cursor).second) {
    return Error("the next page link of the list repeats the start value \"" + *cursor +
                 "\" already followed");
  }
  start_ = *cursor;
  return true;
}

}  // namespace corvel::clientlib::utils
