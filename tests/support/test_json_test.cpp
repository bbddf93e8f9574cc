// The tests' JSON value: how braces build it and the exact text it writes,
// which the golden texts of the end-to-end tests rely on.
#include "support/test_json.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace corvel::test {
namespace {

// Each case pairs a value built from braces with the exact compact text and dump(2) text it must
// give, so one table checks both how braces choose between object and array and the written form.
TEST(TestJson, BuildsAndWritesInTheExactForm) {
  // An object {"k":"v"}; placed alone in braces inside a list below, it becomes an array holding
  // it rather than a copy of it.
  const Json pair = {{"k", "v"}};
  struct Case {
    const char* name;
    Json value;
    std::string compact;
    std::string indented;  // dump(2)
  };
  // In the third case Json{"k", "v"} is the array ["k","v"], because its elements are not pairs;
  // braces around that one pair then make it the object {"k":"v"}.
  const Case cases[] = {
      {"pairs make an object",
       {{"a", 1}, {"b", {1, 2}}, {"c", Json::object()}},
       R"({"a":1,"b":[1,2],"c":{}})",
       "{\n  \"a\": 1,\n  \"b\": [\n    1,\n    2\n  ],\n  \"c\": {}\n}"},
      {"one value in braces inside a list is an array of it",
       {{"a", {pair}}},
       R"({"a":[{"k":"v"}]})",
       "{\n  \"a\": [\n    {\n      \"k\": \"v\"\n    }\n  ]\n}"},
      {"unless it is a pair",
       {{"a", {Json{"k", "v"}}}},
       R"({"a":{"k":"v"}})",
       "{\n  \"a\": {\n    \"k\": \"v\"\n  }\n}"},
      {"{} is null", {{"a", {}}}, R"({"a":null})", "{\n  \"a\": null\n}"},
      {"pairs without a string first make an array",
       {{1, 2}, {3, 4}},
       "[[1,2],[3,4]]",
       "[\n  [\n    1,\n    2\n  ],\n  [\n    3,\n    4\n  ]\n]"},
      {"one non-pair makes an array",
       {{"a", 1}, {"b"}},
       R"([["a",1],["b"]])",
       "[\n  [\n    \"a\",\n    1\n  ],\n  [\n    \"b\"\n  ]\n]"},
      {"an explicit array of a pair", Json::array({{"a", 1}}), R"([["a",1]])",
       "[\n  [\n    \"a\",\n    1\n  ]\n]"},
      {"the first of two equal keys", {{"a", 1}, {"a", 2}}, R"({"a":1})", "{\n  \"a\": 1\n}"},
      {"empty containers",
       {{"l", Json::array()}, {"o", Json::object()}},
       R"({"l":[],"o":{}})",
       "{\n  \"l\": [],\n  \"o\": {}\n}"},
      {"an empty array alone", Json::array(), "[]", "[]"},
      {"null", Json(), "null", "null"},
      {"scalars",
       {true, false, nullptr, 0, -9223372036854775807 - 1, 18446744073709551615u},
       "[true,false,null,0,-9223372036854775808,18446744073709551615]",
       "[\n  true,\n  false,\n  null,\n  0,\n  -9223372036854775808,\n  18446744073709551615\n]"},
      {"floats: shortest, whole ones with .0",
       {0.9, 2.0, -0.5, 0.1 + 0.2, 1e21},
       "[0.9,2.0,-0.5,0.30000000000000004,1e+21]",
       "[\n  0.9,\n  2.0,\n  -0.5,\n  0.30000000000000004,\n  1e+21\n]"},
      {"string escapes", "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f \xc3\xa9",
       "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xc3\xa9\"",
       "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f \xc3\xa9\""},
      {"escaped keys", {{"a\"\n", 1}}, "{\"a\\\"\\n\":1}", "{\n  \"a\\\"\\n\": 1\n}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.dump(), c.compact) << c.name;
    EXPECT_EQ(c.value.dump(2), c.indented) << c.name;
  }
  // Four blanks per level: depth one gets four, depth two gets eight.
  EXPECT_EQ(Json({{"a", {{"b", 1}}}}).dump(4), "{\n    \"a\": {\n        \"b\": 1\n    }\n}");
}

TEST(TestJson, MembersKeepTheirOrderAndPlace) {
  Json j = {{"b", 1}, {"a", 2}};
  // A new key is appended after the existing members.
  j["c"] = 3;
  // An assigned key keeps its first place; {4, 5} is an array because neither element is a pair.
  j["b"] = {4, 5};
  EXPECT_EQ(j.dump(), R"({"b":[4,5],"a":2,"c":3})");
  // {"d", nullptr} is the array ["d",null]; pushed onto an object, it is added as member "d".
  j.push_back({"d", nullptr});
  // "a" is overwritten in its place and "e" is appended.
  j.update({{"a", "x"}, {"e", true}});
  EXPECT_EQ(j.dump(), R"({"b":[4,5],"a":"x","c":3,"d":null,"e":true})");
  EXPECT_EQ(j.erase("a"), 1u);
  EXPECT_EQ(j.erase("a"), 0u);
  EXPECT_EQ(j.dump(), R"({"b":[4,5],"c":3,"d":null,"e":true})");
  // The operand is taken by value, so j["b"] is copied before j's own members are replaced.
  j = j["b"];  // a value given a part of itself
  EXPECT_EQ(j.dump(), "[4,5]");

  Json grown;
  // On the null value, ["x"] makes an object; [2] on the new null member makes an array of three,
  // padded with nulls.
  grown["x"][2] = 1;
  grown["y"].push_back("z");
  EXPECT_EQ(grown.dump(), R"({"x":[null,null,1],"y":["z"]})");
  // Keys sort by bytes, so "B" (0x42) comes before "a" and "b". Sorting also reaches objects
  // inside arrays: the triple braces build an array of one object.
  EXPECT_EQ(
      SortedKeys({{"b", {{"z", 1}, {"a", 2}}}, {"B", 1}, {"a", {{{"y", 1}, {"x", 2}}}}}).dump(),
      R"({"B":1,"a":[{"x":2,"y":1}],"b":{"a":2,"z":1}})");
}

TEST(TestJson, ReadsCompareAndConvert) {
  const Json read = Json::parse(R"( {"n":5,"m":-7,"f":1.50,"s":"x\u00e9","l":[true,null],
                                     "n":6,"big":18446744073709551615} )");
  EXPECT_EQ(read, Json({{"n", 6},
                        {"m", -7},
                        {"f", 1.5},
                        {"s", "x\xc3\xa9"},
                        {"l", {true, nullptr}},
                        {"big", 18446744073709551615u}}));
  // The decoded é is written back as raw bytes, not escaped.
  EXPECT_EQ(read.dump(),
            R"({"n":6,"m":-7,"f":1.5,"s":"xé","l":[true,null],"big":18446744073709551615})");
  EXPECT_THROW(Json::parse("{\"a\":"), std::invalid_argument);
  EXPECT_TRUE(Json::parse("[1,]", /*allow_exceptions=*/false).is_discarded());
  // A discarded value is unequal even to another discarded value.
  EXPECT_FALSE(Json::parse("[1,]", false) == Json::parse("[1,]", false));

  // Numbers by value whatever their kind; members in order.
  EXPECT_EQ(Json(1), Json(1.0));
  EXPECT_EQ(Json(1), Json(1u));
  // Both numbers have the same bits, yet they compare by value, so they differ.
  EXPECT_NE(Json(-1), Json(18446744073709551615u));
  EXPECT_NE(Json(1), Json("1"));
  EXPECT_NE(Json({{"a", 1}, {"b", 2}}), Json({{"b", 2}, {"a", 1}}));
  EXPECT_EQ(SortedKeys({{"a", 1}, {"b", 2}}), SortedKeys({{"b", 2}, {"a", 1}}));

  EXPECT_EQ(read["s"].get<std::string>(), "x\xc3\xa9");
  EXPECT_EQ(std::string(read["s"]), "x\xc3\xa9");
  EXPECT_EQ(read["m"].get<int>(), -7);
  EXPECT_EQ(read.value("s", ""), "x\xc3\xa9");
  EXPECT_EQ(read.value("none", "fallback"), "fallback");
  // The const operator[] gives null for a missing key without adding a member, so contains() stays
  // false.
  EXPECT_TRUE(read["none"].is_null());  // const: nothing added
  EXPECT_FALSE(read.contains("none"));
  EXPECT_THROW(read.at("none"), std::out_of_range);
  EXPECT_THROW(read["n"].get<std::string>(), std::logic_error);
  // Six members, because the duplicate "n" was merged into one.
  EXPECT_EQ(read.size(), 6u);
  EXPECT_EQ(read["l"].size(), 2u);
  EXPECT_TRUE(Json().empty());
  EXPECT_TRUE(Json::object().empty());

  std::string walked;
  for (const Json& item : read["l"]) walked += item.dump() + ";";
  const Json object = {{"k", 1}, {"j", 2}};
  for (const auto& [key, value] : object.items()) walked += key + ";";
  EXPECT_EQ(walked, "true;null;k;j;");
  // begin() walks only arrays, so on an object it throws.
  EXPECT_THROW(read.begin(), std::logic_error) << "objects are walked with items()";
}

}  // namespace
}  // namespace corvel::test
