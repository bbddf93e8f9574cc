// The regions client's records: their JSON forms read and written by the engine.
#include "models/geography.h"

#include <gtest/gtest.h>

namespace corvel::client::models {
namespace {

// Fails the test without stopping it when writing fails, and then returns an empty text so the
// caller's comparison also fails instead of dereferencing a failed result.
template <class T>
std::string Marshal(const T& record) {
  auto bytes = MarshalBinary(&record);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? *bytes : "";
}

// Keys absent from the input read as empty texts and the unknown "extra" key is ignored; the
// written keys come out as endpoint, href, name, status whatever their input order, so status,
// read first, is written last.
TEST(RegionRecord, MissingKeysReadEmptyAndAllFourKeysAreWrittenInOrder) {
  Region region;
  ASSERT_TRUE(UnmarshalBinary(region, R"({"status":"available","name":"eu","extra":1})").ok());
  EXPECT_EQ(region.Endpoint, "");
  EXPECT_EQ(region.Name, "eu");
  EXPECT_EQ(Marshal(region), R"({"endpoint":"","href":"","name":"eu","status":"available"})");
}

// A null list and an absent trace both read as no value and are both written back as null; the
// second read, into the same record, shows that an empty list is a value distinct from null.
TEST(QuarnerrorRecord, AbsentTraceAndErrorsAreWrittenAsNull) {
  Quarnerror error;
  ASSERT_TRUE(UnmarshalBinary(error, R"({"errors":null})").ok());
  EXPECT_FALSE(error.Errors.has_value());
  EXPECT_FALSE(error.Trace.has_value());
  EXPECT_EQ(Marshal(error), R"({"errors":null,"trace":null})");
  ASSERT_TRUE(UnmarshalBinary(error, R"({"errors":[],"trace":"t-1"})").ok());
  ASSERT_TRUE(error.Errors.has_value());
  EXPECT_TRUE(error.Errors->empty());
  EXPECT_EQ(Marshal(error), R"({"errors":[],"trace":"t-1"})");
}

// The null item stays second. Missing code or message is written as null, while missing more_info
// and a missing target are left out, as the first item shows. The target's absent name is written
// as null.
TEST(QuarnerrorRecord, ItemsKeepNullsAndLeaveOutEmptyMoreInfoAndAbsentTarget) {
  Quarnerror error;
  ASSERT_TRUE(
      UnmarshalBinary(
          error,
          R"({"errors":[{"code":"a_b"},null,{"message":"m","more_info":"https://x","target":{"type":"field"}}],"trace":"t"})")
          .ok());
  EXPECT_EQ(
      Marshal(error),
      R"({"errors":[{"code":"a_b","message":null},null,{"code":null,"message":"m","more_info":"https://x","target":{"name":null,"type":"field"}}],"trace":"t"})");
}

// A present but empty href stays a value, unlike the absent name. Name and status are written as
// null. The region's absent name is left out of the nested object.
TEST(ZoneRecord, NullableFieldsAndRegionNameLeftOutWhenEmpty) {
  Zone zone;
  ASSERT_TRUE(UnmarshalBinary(zone, R"({"href":"","region":{"href":"https://r"}})").ok());
  ASSERT_TRUE(zone.Href.has_value());
  EXPECT_EQ(*zone.Href, "");
  EXPECT_FALSE(zone.Name.has_value());
  EXPECT_EQ(Marshal(zone),
            R"({"href":"","name":null,"region":{"href":"https://r"},"status":null})");
}

// Both a wrong-typed field (a number for trace) and text that is not JSON fail the read and leave
// the fields set beforehand untouched.
TEST(Records, WrongTypeOrNotJsonFailsAndLeavesTheRecordAsItWas) {
  Quarnerror error;
  error.Trace = "kept";
  EXPECT_FALSE(UnmarshalBinary(error, R"({"trace":42})").ok());
  EXPECT_EQ(*error.Trace, "kept");
  Region region;
  region.Name = "kept";
  EXPECT_FALSE(UnmarshalBinary(region, "not json").ok());
  EXPECT_EQ(region.Name, "kept");
}

// A null record pointer is not an error: it gives an ok result holding no bytes.
TEST(Records, MarshalOfAnAbsentRecordGivesNoBytes) {
  auto bytes = MarshalBinary<Region>(nullptr);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(*bytes, "");
}

TEST(GetRegionsOKBody, ListWithNullItemKeepsItsPlace) {
  GetRegionsOKBody body;
  ASSERT_TRUE(UnmarshalBinary(body, R"({"regions":[{"name":"a"},null]})").ok());
  // Asserted before the next line dereferences the optional list.
  ASSERT_EQ(body.Regions->size(), 2u);
  EXPECT_FALSE((*body.Regions)[1].has_value());
  EXPECT_EQ(Marshal(body),
            R"({"regions":[{"endpoint":"","href":"","name":"a","status":""},null]})");
  // A default body has no list, and the list key is still written, as null.
  GetRegionsOKBody none;
  EXPECT_EQ(Marshal(none), R"({"regions":null})");
}

}  // namespace
}  // namespace corvel::client::models
