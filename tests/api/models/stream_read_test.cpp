// Records read straight from JSON text against records read from its value
// tree: the same records, the same errors, for pages and merged records and
// for every text a byte away from them.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "api/models/models.h"
#include "api/models/storage.h"
#include "support/one_byte_away.h"

namespace corvel::api::models {
namespace {

// Reads `text` both ways into a fresh R and checks they agree.
template <class R>
void ExpectSameBothWays(const std::string& text) {
  // Both records are value-initialized, so a difference can only come from the two reading paths.
  R by_tree{};
  platform::Status tree_status;
  // Both parsers get the same allow_trailing option, so text after the first value is treated
  // alike.
  auto value = platform::json::Parse(text, {.allow_trailing = true});
  // FromJson runs only on a parsed tree. Otherwise tree_status stays at its default and the syntax
  // comparison below decides.
  if (value.ok()) tree_status = FromJson(*value, by_tree);

  R by_text{};
  platform::json::Reader in(text, {.allow_trailing = true});
  const platform::Status text_status = platform::record::ReadFrom(in, by_text);
  // ReadFrom may stop before the end of the text; Finish reports any syntax error in what remains.
  // That result is what gets matched against the tree parse.
  const platform::Status syntax = in.Finish();

  ASSERT_EQ(syntax.ok(), value.ok()) << text;
  // On bad syntax only the messages are compared; the records are not.
  if (!value.ok()) {
    EXPECT_EQ(syntax.error().message, value.error().message) << text;
    return;
  }
  // The records are compared even when reading failed, so whatever each path had filled in before
  // failing must match too.
  EXPECT_EQ(WriteJson(by_text), WriteJson(by_tree)) << text;
  ASSERT_EQ(text_status.ok(), tree_status.ok()) << text;
  if (!tree_status.ok()) {
    EXPECT_EQ(text_status.error().message, tree_status.error().message) << text;
    EXPECT_EQ(text_status.error().kind, tree_status.error().kind) << text;
  }
}

// Holds an escaped é and quote, keys cased "ID" and "Name", an unknown member "x", a null
// created_at and an empty tag list.
const std::string kPage =
    R"({"first":{"href":"https://h/v1/vpcs?limit=50"},"limit":50,"total_count":2,"vpcs":[)"
    R"({"created_at":"2020-01-02T03:04:05.123Z","crn":"crn:v1:x","default_network_acl":)"
    R"({"id":"acl-1","name":"a"},"id":"r006-1","is_default":true,"name":"n\u00e9\"x",)"
    R"("resource_group":{"id":"g"},"status":"available","tags":["a","b"]},)"
    R"({"ID":"r006-2","Name":"two","tags":[],"x":null,"created_at":null}],)"
    R"("next":{"href":"https://h/v1/vpcs?start=2"}})";

const std::string kVolume =
    R"({"id":"vol-1","name":"v","capacity":10,"volume_attachments":[)"
    R"({"id":"att-1","name":"a","device":{"id":"d"},"instance":{"id":"i","name":"n"}},null]})";

TEST(RecordReadFromText, PagesAndMergedRecordsReadAsFromTheirValue) {
  ExpectSameBothWays<GetVpcsOKBody>(kPage);
  ExpectSameBothWays<VolumeExtended>(kVolume);
  ExpectSameBothWays<NetworkInterfaceReference>(R"({"id":"ni","href":5,"name":"x"})");
  // Each member here has the wrong JSON kind, so both paths must fail with the same message and
  // kind.
  ExpectSameBothWays<GetVpcsOKBody>(R"({"vpcs":{"id":1},"limit":"50","total_count":1.5})");
  ExpectSameBothWays<GetVpcsOKBody>("null");
  ExpectSameBothWays<GetVpcsOKBody>("[1,2]");
}

TEST(RecordReadFromText, EveryTextAByteAwayReadsAsFromItsValue) {
  // The final NUL of the literal is dropped from the alphabet by the size minus one.
  static const char kBytes[] = "{}[]:,\" \\-.eE019aful\x80\xff";
  const std::string alphabet(kBytes, sizeof kBytes - 1);
  // A fixed seed makes the 3000 derived texts the same on every run.
  std::mt19937 random(2021);
  for (const std::string& base : {kPage, kVolume}) {
    for (int i = 0; i < 1500; ++i) {
      const std::string text = test::OneByteAway(base, alphabet, random);
      if (base == kPage) {
        ExpectSameBothWays<GetVpcsOKBody>(text);
      } else {
        ExpectSameBothWays<VolumeExtended>(text);
      }
    }
  }
}

}  // namespace
}  // namespace corvel::api::models
