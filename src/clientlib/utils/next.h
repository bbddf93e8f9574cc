// The paging cursor: the start value of a list's next page, taken from the
// page's next link, and the walk over the pages of one list.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "api/models/shared.h"
#include "platform/result.h"

namespace corvel::clientlib::utils {

// The cursor of the next page: the first "start" value of the link's query
// (pairs split at "&" and ";", "+" read as a blank, escapes decoded). No link
// (a missing or null `next`), or a link with an empty href (missing or null
// in the answer, as `{}`), gives "" (the list is complete). A link that is
// not an object, or whose href is of a kind other than text, does not parse
// or holds no non-empty start value, is a failure: the list can't be
// continued and must not be taken as complete.
platform::Result<std::string> GetNext(const api::models::Next* next);
platform::Result<std::string> GetNext(const std::optional<api::models::Next>& next);

// The failure of a page whose list member `key` holds something other than a
// JSON array: no list was read, and none may be taken as its end.
platform::Error PageListNotAnArray(std::string_view key);

// The most pages one list is followed over: far above any real account (half
// a million records at 50 a page), and a bound on a server whose every page
// names a fresh next page.
inline constexpr size_t kMaxPages = 10000;

// The failure of a list that goes on past kMaxPages.
platform::Error TooManyPages();

// Follows the pages of one list:
//
//   PageCursor cursor;
//   do {
//     params.SetStart(cursor.Start());   // "" is not sent
//     ... read the page ...
//     auto more = cursor.Advance(page.Next);
//     if (!more.ok()) return more.error();
//     if (!*more) break;
//   } while (true);
class PageCursor {
 public:
  // The start value of the page to read next; "" for the first page.
  const std::string& Start() const { return start_; }
  // Takes the next link of the page just read: false when the list is
  // complete, true when Start() now names the next page. A failure when the
  // link gives no usable cursor, repeats one already followed, or names a
  // page past kMaxPages.
  platform::Result<bool> Advance(const std::optional<api::models::Next>& next);

 private:
  std::string start_;
  std::set<std::string> followed_;
};

}  // namespace corvel::clientlib::utils
