// The paging cursor: the start value of the next page, and the page walk.
#include "clientlib/utils/next.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvel::clientlib::utils {
namespace {

using api::models::Next;

std::optional<Next> Link(std::string href) { return Next{std::move(href)}; }

TEST(GetNext, CursorTable) {
  struct Case {
    std::string name;
    std::optional<Next> next;
    std::string want;  // the cursor; "!" for a failure
  };
  const std::vector<Case> cases = {
      {"no link", std::nullopt, ""},
      {"empty href", Link(""), ""},
      {"absolute link", Link("https://api.test/v1/vpcs?limit=50&start=abc"), "abc"},
      {"order of keys does not matter", Link("https://api.test/v1/vpcs?start=abc&limit=50"), "abc"},
      {"relative link", Link("/v1/vpcs?limit=50&start=r1"), "r1"},
      {"relative link without a path", Link("?start=r2"), "r2"},
      {"semicolon separates pairs", Link("/v1/vpcs?limit=50;start=s2;tag=x"), "s2"},
      {"plus is a blank", Link("/v1/vpcs?start=a+b"), "a b"},
      {"escapes decoded", Link("/v1/vpcs?start=a%2Bb%20c%2F"), "a+b c/"},
      {"first start wins", Link("/v1/vpcs?start=one&start=two"), "one"},
      {"a pair that does not decode is dropped", Link("/v1/vpcs?start=%zz&start=ok"), "ok"},
      {"no query: the list can't go on", Link("https://api.test/v1/vpcs"), "!"},
      {"no start key", Link("https://api.test/v1/vpcs?limit=50"), "!"},
      {"empty start value", Link("https://api.test/v1/vpcs?limit=50&start="), "!"},
      {"href that does not parse", Link("https://api%zz.test/v1/vpcs?start=a"), "!"},
      {"a link that can't be followed", Next{.Href = "", .Unusable = true}, "!"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto got = GetNext(tc.next);
    if (tc.want == "!") {
      ASSERT_FALSE(got.ok()) << *got;
      EXPECT_NE(got.error().message.find("next page link"), std::string::npos)
          << got.error().message;
    } else {
      ASSERT_TRUE(got.ok()) << got.error().message;
      EXPECT_EQ(*got, tc.want);
    }
  }
  EXPECT_EQ(*GetNext(static_cast<const Next*>(nullptr)), "");
}

TEST(PageCursor, WalksPagesAndStopsOnRepeatedOrUnusableLinks) {
  PageCursor cursor;
  EXPECT_EQ(cursor.Start(), "");
  ASSERT_TRUE(*cursor.Advance(Link("/v1/vpcs?limit=50&start=p2")));
  EXPECT_EQ(cursor.Start(), "p2");
  ASSERT_TRUE(*cursor.Advance(Link("/v1/vpcs?limit=50&start=p3")));
  EXPECT_EQ(cursor.Start(), "p3");
  EXPECT_FALSE(*cursor.Advance(std::nullopt));

  PageCursor looping;
  ASSERT_TRUE(*looping.Advance(Link("/v1/vpcs?start=p2")));
  ASSERT_TRUE(*looping.Advance(Link("/v1/vpcs?start=p3")));
  auto again = looping.Advance(Link("/v1/vpcs?start=p2"));
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().message.find("\"p2\""), std::string::npos);

  PageCursor broken;
  EXPECT_FALSE(broken.Advance(Link("/v1/vpcs?limit=50")).ok());
}

// A server whose every page named a fresh next page kept a list going for ever.
TEST(PageCursor, StopsAListThatGoesOnPastTheBound) {
  PageCursor cursor;
  size_t pages_read = 1;  // the first page, read without a cursor
  platform::Result<bool> more = true;
  while (pages_read <= kMaxPages) {
    more = cursor.Advance(Link("/v1/vpcs?start=p" + std::to_string(pages_read + 1)));
    if (!more.ok()) break;
    ASSERT_TRUE(*more);
    ++pages_read;
  }
  ASSERT_FALSE(more.ok());
  EXPECT_EQ(pages_read, kMaxPages);
  EXPECT_EQ(more.error().message,
            "the list was not read to its end: it goes on past 10000 pages, the most that are "
            "followed");
  // The last page of a list of exactly that many pages ends it as usual.
  PageCursor exact;
  for (size_t page = 1; page < kMaxPages; ++page) {
    ASSERT_TRUE(exact.Advance(Link("/v1/vpcs?start=p" + std::to_string(page + 1))).ok());
  }
  auto last = exact.Advance(std::nullopt);
  ASSERT_TRUE(last.ok());
  EXPECT_FALSE(*last);
}

}  // namespace
}  // namespace corvel::clientlib::utils
