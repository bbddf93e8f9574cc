// Shared references and the paging link: their JSON form.
#include <gtest/gtest.h>

#include "api/models/models.h"

namespace corvel::api::models {
namespace {

TEST(SharedRecords, NetworkInterfaceReferenceWritesOneObject) {
  NetworkInterfaceReference r;
  r.ID = "abc";
  r.PrimaryIPV4Address = "10.0.0.4";
  EXPECT_EQ(WriteJson(r), R"({"id":"abc","primary_ipv4_address":"10.0.0.4"})");
}

// The next link of a page as read from each kind of `next`: absent only when
// missing or null; an object whose href is missing or null holds an empty
// href (the last page's link, as a text member reads); a value that is not an
// object, or an href of another kind, is a link that can't be followed, never
// no link at all.
TEST(SharedRecords, ANextLinkThatCantBeFollowedIsToldFromNoLink) {
  struct Case {
    std::string page;
    bool present;
    bool unusable;
    std::string href;
  };
  const Case cases[] = {
      {R"({})", false, false, ""},
      {R"({"next":null})", false, false, ""},
      {R"({"next":{"href":"https://h/v1/vpcs?start=2"}})", true, false,
       "https://h/v1/vpcs?start=2"},
      {R"({"next":{"href":""}})", true, false, ""},
      {R"({"next":{"HREF":"x"}})", true, false, "x"},
      {R"({"next":{"href":12,"href":"x"}})", true, false, "x"},
      {R"({"next":{"href":"x","href":12}})", true, true, ""},
      {R"({"next":{}})", true, false, ""},
      {R"({"next":{"href":null}})", true, false, ""},
      {R"({"next":{"HREF":null,"other":1}})", true, false, ""},
      {R"({"next":{"href":"x","href":null}})", true, false, "x"},
      {R"({"next":{"href":12,"href":null}})", true, true, ""},
      {R"({"next":{"href":12}})", true, true, ""},
      {R"({"next":{"href":["x"]}})", true, true, ""},
      {R"({"next":{"href":{"href":"x"}}})", true, true, ""},
      {R"({"next":{"href":false}})", true, true, ""},
      {R"({"next":"https://h/v1/vpcs?start=2"})", true, true, ""},
      {R"({"next":12})", true, true, ""},
      {R"({"next":[{"href":"x"}]})", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    GetVpcsOKBody from_value;
    (void)FromJson(platform::json::Parse(c.page).value(), from_value);
    GetVpcsOKBody from_text;
    platform::json::Reader in(c.page);
    (void)platform::record::ReadFrom(in, from_text);
    ASSERT_TRUE(in.Finish().ok());
    for (const GetVpcsOKBody* page : {&from_value, &from_text}) {
      ASSERT_EQ(page->Next.has_value(), c.present);
      if (!c.present) continue;
      EXPECT_EQ(page->Next->Unusable, c.unusable);
      EXPECT_EQ(page->Next->Href, c.href);
      // Written as its member list says, whatever it was read from.
      const std::string written = c.href.empty() ? "{}" : R"({"href":")" + c.href + R"("})";
      EXPECT_EQ(WriteJson(*page->Next), written);
    }
  }
}

}  // namespace
}  // namespace corvel::api::models
