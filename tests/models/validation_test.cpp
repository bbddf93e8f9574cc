// The regions client's records: their checks, field by field, and the
// allowed-values tables that the checks read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/allowed_values.h"
#include "models/geography.h"
#include "support/validation_summary.h"

namespace corvel::client::models {
namespace {

using test::Summary;

// The read's failure is reported with its text, but validation still runs on whatever the record
// holds, so a case never stops the table it belongs to.
template <class R>
ValidationResult Checked(const char* json) {
  R r;
  EXPECT_TRUE(UnmarshalBinary(r, json).ok()) << json;
  return Validate(r);
}

// The patterns appear single-quoted inside the failure messages, so these texts are the exact
// quoted forms the messages carry.
const std::string kUrl = R"('^http(s)?:\/\/([^\/?#]*)([^?#]*)(\?([^#]*))?(#(.*))?$')";
const std::string kName = "'^[A-Za-z][-A-Za-z0-9_]*$'";
const std::string kCode = "'^[a-z]+(_[a-z]+)*$'";
const char kRegion[] = R"({"endpoint":"https://eu.example.com","href":"https://x/v1/regions/eu",)"
                       R"("name":"eu","status":"available"})";
const char kZone[] =
    R"({"href":"https://x/z","name":"z1","region":{"href":"https://x/r"},"status":"impaired"})";
// The final character is an upper-case hex digit, and the "an error document" case below expects
// no failure, so the uuid check accepts it.
const char kTrace[] = "0f3c2a5e-1b2d-4c6f-8a9b-0c1d2e3f4a5B";

// Summary gives "none" for a pass, and otherwise braces around failures joined by " | ", one per
// failing field in field order. A nested record's or list item's failures sit in a second pair of
// braces. Codes seen here: 601 format, 602 required, 605 pattern, 606 allowed values.
TEST(RegionsRecordChecks, EachFieldGivesItsFirstFailingStep) {
  struct Case {
    const char* what;
    ValidationResult got;
    std::string want;
  };
  const std::string error_doc = std::string(R"({"errors":[],"trace":")") + kTrace + "\"}";
  // Every Checked call runs while this array is built, before any comparison.
  const Case cases[] = {
      {"a whole region", Checked<Region>(kRegion), "none"},
      {"four empty texts, in field order", Checked<Region>("{}"),
       "{602 endpoint:endpoint in body is required | 602 href:href in body is required | "
       "602 name:name in body is required | 602 status:status in body is required}"},
      {"bad href, name and status",
       Checked<Region>(R"({"endpoint":"e","href":"ftp://x","name":"1eu","status":"Available"})"),
       "{605 href:href in body should match " + kUrl + " | 605 name:name in body should match " +
           kName + " | 606 status:status in body should be one of [available unavailable]}"},
      {"a region is never impaired",
       Checked<Region>(R"({"endpoint":"e","href":"http://","name":"eu","status":"impaired"})"),
       "{606 status:status in body should be one of [available unavailable]}"},
      {"a zone may be impaired", Checked<Zone>(kZone), "none"},
      {"an empty zone: every field must be present", Checked<Zone>("{}"),
       "{602 href:href in body is required | 602 name:name in body is required | "
       "602 region:region in body is required | 602 status:status in body is required}"},
      {"a present but empty href passes presence and fails the pattern",
       Checked<Zone>(
           R"({"href":"","name":"z","region":{"href":"https://r"},"status":"available"})"),
       "{605 href:href in body should match " + kUrl + "}"},
      {"the zone's region failure stands unchanged",
       Checked<Zone>(
           R"({"href":"https://z","name":"z","region":{"name":"9"},"status":"available"})"),
       "{{602 href:href in body is required | 605 name:name in body should match " + kName + "}}"},
      {"a region of a zone with an empty name passes",
       Checked<ZoneRegion>(R"({"href":"https://r"})"), "none"},
      {"an error document", Checked<Quarnerror>(error_doc.c_str()), "none"},
      {"no errors list and no trace", Checked<Quarnerror>(R"({"errors":null})"),
       "{602 errors:errors in body is required | 602 trace:trace in body is required}"},
      {"a trace that is no UUID", Checked<Quarnerror>(R"({"errors":[],"trace":"t-1"})"),
       R"({601 trace:trace in body must be of type uuid: "t-1"})"},
      {"an item: code and message must be present", Checked<QuarnerrorErrorsItems>("{}"),
       "{602 code:code in body is required | 602 message:message in body is required}"},
      {"an item: bad code and more_info",
       Checked<QuarnerrorErrorsItems>(R"({"code":"Not_Found","message":"","more_info":"x"})"),
       "{605 code:code in body should match " + kCode +
           " | 605 more_info:more_info in body should match " + kUrl + "}"},
      {"an item: the target's composite is the item's failure for target",
       Checked<QuarnerrorErrorsItems>(
           R"({"code":"a","message":"m","target":{"name":"id","type":"body"}})"),
       "{{606 type:type in body should be one of [field parameter header]}}"},
      {"a target: name and type must be present", Checked<QuarnerrorErrorsItemsTarget>("{}"),
       "{602 name:name in body is required | 602 type:type in body is required}"},
  };
  // Each mismatch is labelled with its case's description.
  for (const auto& c : cases) EXPECT_EQ(Summary(c.got), c.want) << c.what;
}

// Null items pass. Only the first failing item is reported: the second region's empty endpoint
// would fail as required, yet only the first item's status appears.
TEST(RegionsRecordChecks, ListsPassAbsentItemsAndReportTheFirstFailingItemOnly) {
  const std::string ok = kRegion;
  EXPECT_EQ(
      Summary(Checked<GetRegionsOKBody>(("{\"regions\":[" + ok + ",null," + ok + "]}").c_str())),
      "none");
  EXPECT_EQ(Summary(Checked<GetRegionsOKBody>(
                R"({"regions":[{"endpoint":"e","href":"https://h","name":"a","status":"x"},)"
                R"({"endpoint":"","href":"https://h","name":"b","status":"available"}]})")),
            "{{606 status:status in body should be one of [available unavailable]}}");
  // A missing list fails as required, while an empty list passes.
  EXPECT_EQ(Summary(Checked<GetRegionsOKBody>("{}")), "{602 regions:regions in body is required}");
  EXPECT_EQ(Summary(Checked<GetRegionsOKBody>(R"({"regions":[]})")), "none");
  // The null and the valid zone pass, and the third item fails with all four of its failing fields
  // inside one nested pair of braces.
  EXPECT_EQ(Summary(Checked<GetRegionsRegionNameZonesOKBody>(
                (std::string(R"({"zones":[null,)") + kZone + R"(,{"href":"h"}]})").c_str())),
            "{{605 href:href in body should match " + kUrl +
                " | 602 name:name in body is required | 602 region:region in body is required | "
                "602 status:status in body is required}}");
  // The error list's second item, an empty object, is the one reported.
  EXPECT_EQ(
      Summary(Checked<Quarnerror>(
          (std::string(R"({"errors":[{"code":"x","message":"m"},{}],"trace":")") + kTrace + "\"}")
              .c_str())),
      "{{602 code:code in body is required | 602 message:message in body is required}}");
}

// A generation validated on its own has no field name, so the message reads "606 : in body" and
// carries no braces. The check is case-sensitive ("GT" fails), and an empty value fails too.
TEST(RegionsGeneration, OnlyGtAndGcPassAndTheFailureIsSingleAndUnnamed) {
  const std::pair<std::string, std::string> cases[] = {
      {"gt", "none"},
      {"gc", "none"},
      {"GT", "606 : in body should be one of [gt gc]"},
      {"", "606 : in body should be one of [gt gc]"},
  };
  for (const auto& [value, want] : cases) {
    EXPECT_EQ(Summary(Validate(Generation(value))), want) << value;
  }
}

// Each group lists a table's texts or numbers and the 1-based positions of every table holding
// exactly those values. Several positions share a group because separate tables carry identical
// lists.
TEST(RegionsAllowedValues, SeventySixTablesHoldTheirValuesInOrder) {
  ASSERT_TRUE(BuildAllowedValueTables().ok());
  using Texts = std::vector<std::string>;
  using Numbers = std::vector<int64_t>;
  // The values and the positions (counted from 1) of the tables holding them.
  struct Group {
    Texts text;
    Numbers numbers;
    std::vector<int> positions;
  };
  const Group groups[] = {
      {{"amd64", "powerpc"}, {}, {1, 6, 10, 55}},
      {{"nvidia"}, {}, {2, 56}},
      {{"k40", "k80"}, {}, {3, 57}},
      {{"pending", "available"}, {}, {4, 68}},
      {{"gt", "gc"}, {}, {5}},
      {{"raw", "qcow2", "vmdk", "vhdx", "vdi", "ova", "box"}, {}, {7, 11}},
      {{"pending", "available", "corrupt"}, {}, {8}},
      {{"public", "private"}, {}, {9}},
      {{}, {2048, 4096}, {12}},
      {{"rsa"}, {}, {13, 23}},
      {{"allow", "deny"}, {}, {14, 17, 24, 26}},
      {{"ingress", "egress"}, {}, {15, 18, 19, 25, 27, 28, 31, 48}},
      {{"ipv4", "ipv6"}, {}, {16, 20, 29, 32, 49}},
      {{"all", "icmp", "tcp", "udp"}, {}, {21, 30, 33, 50}},
      {{}, {1000, 10000, 100000}, {22, 36, 39, 44, 70}},
      {{"virtual"}, {}, {34, 52}},
      {{"hourly", "monthly"}, {}, {35, 38, 43, 69}},
      {{"boot", "data"}, {}, {37, 40, 45, 72}},
      {{"start", "stop", "reboot", "reset"}, {}, {41, 54}},
      {{"ipv4", "ipv6", "both"}, {}, {42, 67}},
      {{"available", "unavailable"}, {}, {46}},
      {{"field", "parameter", "header"}, {}, {47}},
      {{"stopped", "starting", "running", "pausing", "paused", "resuming", "stopping",
        "restarting"},
       {},
       {51}},
      {{"pending", "running", "failed", "completed"}, {}, {53}},
      {{"available", "failed", "pending"}, {}, {58}},
      {{"primary", "secondary"}, {}, {59}},
      {{"gt", "gc"}, {}, {60, 61, 63, 64, 66, 73}},
      {{"attaching", "attached", "detaching"}, {}, {62}},
      {{"pending", "available", "failed"}, {}, {65}},
      {{"pending", "available", "pending_deletion"}, {}, {71}},
      {{"pending", "complete"}, {}, {74}},
      {{"available", "pending"}, {}, {75}},
      {{"available", "unavailable", "impaired"}, {}, {76}},
  };
  // Counts, by 0-based index, how many groups name each table, so a table left out or named twice
  // shows in the final comparison.
  std::vector<int> seen(kAllowedValuesTableCount, 0);
  for (const auto& g : groups) {
    for (int position : g.positions) {
      const int table = position - 1;
      ++seen[table];
      // Both lists are compared, so a text table must also hold no numbers, and the reverse.
      EXPECT_EQ(TextValues(table), g.text) << "position " << position;
      EXPECT_EQ(NumberValues(table), g.numbers) << "position " << position;
    }
  }
  EXPECT_EQ(seen, std::vector<int>(kAllowedValuesTableCount, 1)) << "every table once";
  EXPECT_EQ(kAllowedValuesTableCount, 76);
  // A table's value type is not inferred from its values: position 66 holds gt and gc, the
  // generation values, yet it is typed as plain text. Position 12's numbers are int32 and position
  // 70's are int64.
  EXPECT_EQ(TableValueType(kGenerationValues), ValueType::kGeneration);
  EXPECT_EQ(TableValueType(12 - 1), ValueType::kInt32);
  EXPECT_EQ(TableValueType(70 - 1), ValueType::kInt64);
  EXPECT_EQ(TableValueType(66 - 1), ValueType::kText) << "gt and gc as plain texts";
  // The generation table's values in the order they are written in the table, gt first.
  EXPECT_EQ(GenerationValues(), (std::vector<Generation>{Generation("gt"), Generation("gc")}));
  EXPECT_EQ(TextValues(kRegionStatus), (Texts{"available", "unavailable"}));
  EXPECT_EQ(TextValues(kQuarnerrorErrorsItemsTargetType), (Texts{"field", "parameter", "header"}));
  // Built once: a second start adds nothing.
  ASSERT_TRUE(BuildAllowedValueTables().ok());
  EXPECT_EQ(TextValues(kZoneStatus), (Texts{"available", "unavailable", "impaired"}));
  // With 76 tables the valid indices run from 0 to 75, so 76 is one past the end. Both this index
  // and -1 give empty lists rather than failing.
  EXPECT_TRUE(TextValues(76).empty());
  EXPECT_TRUE(NumberValues(-1).empty());
}

}  // namespace
}  // namespace corvel::client::models
