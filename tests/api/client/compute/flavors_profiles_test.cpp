// The flavor and instance-profile operations over the loopback fake.
#include "operation_rows.h"

namespace corvel::api::compute_test {
namespace {

namespace c = client::compute;

// The flavor id bx2.2x8 keeps its dot unescaped in the path, and the profile list with an empty
// parameter record still sends limit=50.
TEST_F(ComputeOperations, FlavorsAndProfiles) {
  Run({
      {Invoke(&Client::GetFlavors, c::GetFlavorsParams().WithStart("bx2")), "GET", "/flavors",
       "/v1/flavors?limit=50&start=bx2", false, "",
       Records<c::GetFlavorsOK, c::GetFlavorsDefault, c::GetFlavorsDefault, c::GetFlavorsDefault>(
           200, {"getFlavors", "GetFlavors"}, "{}")},
      {Invoke(&Client::GetFlavorsID, c::GetFlavorsIDParams().WithID("bx2.2x8")), "GET",
       "/flavors/{id}", "/v1/flavors/bx2.2x8", false, "",
       Records<c::GetFlavorsIDOK, c::GetFlavorsIDDefault, c::GetFlavorsIDNotFound,
               c::GetFlavorsIDDefault>(200, {"getFlavorsId", "GetFlavorsID"}, "{}")},
      {Invoke(&Client::GetInstanceProfiles, c::GetInstanceProfilesParams()), "GET",
       "/instance/profiles", "/v1/instance/profiles?limit=50", false, "",
       Records<c::GetInstanceProfilesOK, c::GetInstanceProfilesDefault,
               c::GetInstanceProfilesDefault, c::GetInstanceProfilesDefault>(
           200, {"getInstanceProfiles", "GetInstanceProfiles"}, "{}")},
      {Invoke(&Client::GetInstanceProfilesName,
              c::GetInstanceProfilesNameParams().WithName("bc1-2x8")),
       "GET", "/instance/profiles/{name}", "/v1/instance/profiles/bc1-2x8", false, "",
       Records<c::GetInstanceProfilesNameOK, c::GetInstanceProfilesNameDefault,
               c::GetInstanceProfilesNameNotFound, c::GetInstanceProfilesNameDefault>(
           200, {"getInstanceProfilesName", "GetInstanceProfilesName"}, "{}")},
  });
}

TEST_F(ComputeOperations, ProfilePageKeepsAnyFirstLinkAndEmptyAnswersReadAsEmptyPages) {
  // Here first.href is a JSON number where a link text would be expected; the page still decodes
  // and keeps the number as written.
  server.SetHandler([](const test::RecordedRequest&) {
    return test::FakeResponse::Json(200, R"({"first":{"href":12},"profiles":[{"name":"b1"}]})");
  });
  // A null parameter record gives the default query limit=50 alone.
  auto page = compute().GetInstanceProfiles(nullptr, Auth);
  ASSERT_TRUE(page.ok());
  ASSERT_TRUE(page->Payload->First && page->Payload->First->Href);
  // number_text returns the digits as they stood in the answer.
  EXPECT_EQ(page->Payload->First->Href->number_text(), "12");
  EXPECT_EQ(server.last_request().target, "/v1/instance/profiles?limit=50");

  // A 200 with an empty body decodes as an empty page rather than an error, with no flavors
  // listed.
  server.SetHandler([](const test::RecordedRequest&) { return test::FakeResponse::Json(200, ""); });
  auto flavors = compute().GetFlavors(nullptr, Auth);
  ASSERT_TRUE(flavors.ok());
  EXPECT_TRUE(flavors->Payload->Flavors.empty());
  // The flavor list also defaults to limit=50 when given no record.
  EXPECT_EQ(server.last_request().target, "/v1/flavors?limit=50");
}

}  // namespace
}  // namespace corvel::api::compute_test
