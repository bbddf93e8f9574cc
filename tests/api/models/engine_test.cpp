// The record engine's write and read rules, per member kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/models/models.h"

namespace corvel::api::models {
namespace {

// A small nested record whose two members carry patterns. Sample nests it both optionally and in a
// named list, and the list tests below use it as their item.
struct Part {
  std::string Href;
  std::string Name;

  // Each Member ties a JSON key to a field; the Pattern argument gives that member a pattern to
  // match.
  static constexpr auto kMembers = std::tuple{Member("href", &Part::Href, Pattern{kUrlPattern}),
                                              Member("name", &Part::Name, Pattern{kNamePattern})};
};

// One member of every kind, keys in byte order.
struct Sample {
  // Written with its number text unchanged, so 1.50 stays 1.50 rather than becoming 1.5.
  AnyValue Any;
  bool Flag = false;
  // Left out when empty. A null read leaves it as it was.
  models::Generation Generation;
  std::optional<Part> Inner;
  // Left out of the written record both when absent and when empty; an absent item inside it is
  // written as null.
  NamedList<Part> Items;
  // The only optional list here, and the one member besides When that is always written: null when
  // absent, [] when present and empty.
  std::optional<NamedList<Part>> Keys;
  std::optional<bool> MaybeFlag;
  std::optional<int64_t> MaybeNumber;
  std::optional<std::string> MaybeText;
  int64_t Number = 0;
  // Written as padded standard Base64 and read back strictly.
  Bytes Secret;
  int32_t Small = 0;
  std::vector<std::string> Tags;
  std::string Text;
  // Always written; its unset value comes out as kZeroWhen.
  DateTime When;

  // The keys are declared in byte order, so written output follows this order whatever order the
  // input used.
  static constexpr auto kMembers = std::tuple{Member("any", &Sample::Any),
                                              Member("flag", &Sample::Flag),
                                              Member("generation", &Sample::Generation),
                                              Member("inner", &Sample::Inner),
                                              Member("items", &Sample::Items),
                                              Member("keys", &Sample::Keys),
                                              Member("maybe_flag", &Sample::MaybeFlag),
                                              Member("maybe_number", &Sample::MaybeNumber),
                                              Member("maybe_text", &Sample::MaybeText),
                                              Member("number", &Sample::Number),
                                              Member("secret", &Sample::Secret),
                                              Member("small", &Sample::Small),
                                              Member("tags", &Sample::Tags),
                                              Member("text", &Sample::Text),
                                              Member("when", &Sample::When)};
};

// The unset date-time is written as year 0001, not as the Unix epoch.
constexpr std::string_view kZeroWhen = R"("when":"0001-01-01T00:00:00.000Z")";

struct WriteCase {
  const char* name;
  void (*fill)(Sample&);
  std::string want;
};

// Each case starts from a default Sample, fills some members and compares the compact output.
TEST(RecordWrite, FollowsThePresenceRulesOfEachKind) {
  // The date-time cases pass seconds since the Unix epoch, nanoseconds, and an offset in seconds.
  // An offset of 7200 is +02:00, so 09:30 UTC is written as 11:30, and 123987654 nanoseconds
  // become .123, cut rather than rounded. An offset of -(5 * 3600 + 30 * 60) is -19800 seconds, or
  // -05:30, which moves the epoch back to 18:30 on the previous day.
  const std::vector<WriteCase> cases = {
      {"nothing set: only the always-written members", [](Sample&) {},
       R"({"keys":null,"when":"0001-01-01T00:00:00.000Z"})"},
      {"zero values of plain members are left out",
       [](Sample& s) {
         // Setting plain members to their zero values is the same as leaving them unset, so the
         // output matches the first case.
         s.Flag = false;
         s.Number = 0;
         s.Text = "";
         s.Tags = {};
         s.Items = {};
       },
       R"({"keys":null,"when":"0001-01-01T00:00:00.000Z"})"},
      {"present optional values are written even when zero",
       [](Sample& s) {
         // Optional members are written whenever present, even holding false, 0 or an empty text.
         s.MaybeFlag = false;
         s.MaybeNumber = 0;
         s.MaybeText = "";
       },
       R"({"keys":null,"maybe_flag":false,"maybe_number":0,"maybe_text":"","when":"0001-01-01T00:00:00.000Z"})"},
      {"a present record with nothing set is {}", [](Sample& s) { s.Inner = Part{}; },
       R"({"inner":{},"keys":null,"when":"0001-01-01T00:00:00.000Z"})"},
      {"an always-written list: [] when empty", [](Sample& s) { s.Keys = NamedList<Part>{}; },
       R"({"keys":[],"when":"0001-01-01T00:00:00.000Z"})"},
      {"a named list writes an absent item as null",
       [](Sample& s) {
         // emplace_back adds an absent item, written as null ahead of the present one; the Part's
         // empty href is left out.
         s.Items.emplace_back();
         s.Items.push_back(Part{.Href = "", .Name = "a"});
       },
       R"({"items":[null,{"name":"a"}],"keys":null,"when":"0001-01-01T00:00:00.000Z"})"},
      {"scalars",
       [](Sample& s) {
         s.Flag = true;
         // The lowest int64 is spelled as an expression because the literal 9223372036854775808
         // does not fit in int64. It is written back in full.
         s.Number = -9223372036854775807 - 1;
         s.Small = 7;
         s.Text = "a<b>&c";
         s.Tags = {"x", ""};
         s.Generation = "gt";
       },
       R"({"flag":true,"generation":"gt","keys":null,"number":-9223372036854775808,"small":7,"tags":["x",""],"text":"a\u003cb\u003e\u0026c","when":"0001-01-01T00:00:00.000Z"})"},
      {"byte text as padded standard Base64",
       [](Sample& s) {
         // Four bytes encode as one full group of four characters, then one leftover byte as two
         // characters plus "==" padding. The "/" shows the standard alphabet rather than the URL
         // one.
         s.Secret = {'h', 'i', 0xfb, 0xff};
       },
       R"({"keys":null,"secret":"aGn7/w==","when":"0001-01-01T00:00:00.000Z"})"},
      {"date-time: three fraction digits, truncated, with its offset",
       [](Sample& s) { s.When = DateTime::FromUnix(1527845400, 123987654, 7200); },
       R"({"keys":null,"when":"2018-06-01T11:30:00.123+02:00"})"},
      {"date-time in UTC with Z", [](Sample& s) { s.When = DateTime::FromUnix(1527845400); },
       R"({"keys":null,"when":"2018-06-01T09:30:00.000Z"})"},
      {"date-time west of UTC",
       [](Sample& s) { s.When = DateTime::FromUnix(0, 0, -(5 * 3600 + 30 * 60)); },
       R"({"keys":null,"when":"1969-12-31T18:30:00.000-05:30"})"},
      {"any value keeps its number text", [](Sample& s) { s.Any = JsonValue::Number("1.50"); },
       R"({"any":1.50,"keys":null,"when":"0001-01-01T00:00:00.000Z"})"},
  };
  for (const auto& c : cases) {
    Sample s;
    c.fill(s);
    EXPECT_EQ(WriteJson(s), c.want) << c.name;
  }
}

// The second argument sets the indent width. Each nested record indents one more step, and the
// text ends at the closing brace.
TEST(RecordWrite, IndentedFormUsesFourBlanksAndNoTrailingNewline) {
  Sample s;
  s.Inner = Part{.Href = "", .Name = "n"};
  EXPECT_EQ(WriteJson(s, 4),
            "{\n    \"inner\": {\n        \"name\": \"n\"\n    },\n    \"keys\": null,\n"
            "    \"when\": \"0001-01-01T00:00:00.000Z\"\n}");
}

struct ReadCase {
  const char* input;
  std::string want;   // the record read, written again
  const char* error;  // "" when the read succeeds; else a part of the error
};

// A Sample as written: `before` and `after` the always-written `keys`, then `when`.
std::string Out(std::string_view before_keys, std::string_view after_keys = "",
                std::string_view when = kZeroWhen) {
  // Each non-empty argument must end with a comma because the pieces are joined exactly as given.
  // kZeroWhen is the default since an unset date-time is still written.
  std::string s = "{";
  s += before_keys;
  s += R"("keys":null,)";
  s += after_keys;
  s += when;
  s += "}";
  return s;
}

// A key matches exactly or ignoring case, and among duplicates the last one read wins whichever
// way it matched. A present "when":"" reads as the Unix epoch (1970), unlike an absent date-time
// (0001). Fractions longer than three digits are cut to three, .5 becomes .500, and +00:00 is
// written as Z. A non-text item in tags becomes "". Base64 without padding, or with the URL
// character "-", is rejected.
TEST(RecordRead, FollowsTheReadingRulesOfEachKind) {
  const std::vector<ReadCase> cases = {
      {"{}", Out(""), ""},
      {"null", Out(""), ""},
      // Keys: exact, then ignoring case; the last of duplicates wins.
      {R"({"TEXT":"a"})", Out("", R"("text":"a",)"), ""},
      {R"({"text":"a","Text":"b"})", Out("", R"("text":"b",)"), ""},
      {R"({"Text":"b","text":"a"})", Out("", R"("text":"a",)"), ""},
      {R"({"text":"a","text":"b"})", Out("", R"("text":"b",)"), ""},
      {R"({"unknown":{"x":[1,{"y":null}]},"text":"a"})", Out("", R"("text":"a",)"), ""},
      // Nulls: plain values unchanged, optional ones absent.
      {R"({"text":null,"number":null,"flag":null,"maybe_text":null,"maybe_number":null,"inner":null,"items":null,"tags":null,"any":null,"generation":null})",
       Out(""), ""},
      {R"({"maybe_flag":false,"maybe_number":0,"maybe_text":""})",
       Out("", R"("maybe_flag":false,"maybe_number":0,"maybe_text":"",)"), ""},
      {R"({"keys":[]})", R"({"keys":[],"when":"0001-01-01T00:00:00.000Z"})", ""},
      {R"({"inner":{}})", Out(R"("inner":{},)"), ""},
      {R"({"items":[null,{"NAME":"x","other":1}]})", Out(R"("items":[null,{"name":"x"}],)"), ""},
      {R"({"tags":["a",null,"b"]})", Out("", R"("tags":["a","","b"],)"), ""},
      {R"({"any":{"b":[1.50,null,true]}})", Out(R"("any":{"b":[1.50,null,true]},)"), ""},
      {R"({"generation":"gc"})", Out(R"("generation":"gc",)"), ""},
      // Integers: no fraction, no exponent, within the member's width.
      {R"({"number":9223372036854775807,"small":-2147483648})",
       Out("", R"("number":9223372036854775807,"small":-2147483648,)"), ""},
      {R"({"number":1.0,"text":"a"})", Out("", R"("text":"a",)"), "number"},
      {R"({"number":1e2,"text":"a"})", Out("", R"("text":"a",)"), "number"},
      {R"({"number":9223372036854775808,"text":"a"})", Out("", R"("text":"a",)"), "number"},
      {R"({"small":2147483648,"text":"a"})", Out("", R"("text":"a",)"), "small"},
      {R"({"maybe_number":-1.5})", Out(""), "maybe_number"},
      // A wrong kind is an error; the other members are still read and the
      // first error is the one reported.
      {R"({"number":"5","text":"a","flag":"yes","small":3})", Out("", R"("small":3,"text":"a",)"),
       "number"},
      {R"({"text":5,"tags":"x","number":2})", Out("", R"("number":2,)"), "text"},
      {R"({"inner":"x","text":"a"})", Out("", R"("text":"a",)"), "inner"},
      {R"({"inner":{"name":5},"text":"a"})", Out(R"("inner":{},)", R"("text":"a",)"), "name"},
      {R"({"items":{},"text":"a"})", Out("", R"("text":"a",)"), "items"},
      {R"({"tags":[1,"b"],"text":"a"})", Out("", R"("tags":["","b"],"text":"a",)"), "tags"},
      {R"({"maybe_flag":1})", Out(""), "maybe_flag"},
      {"[]", Out(""), "record"},
      {"\"x\"", Out(""), "record"},
      // Date-times.
      {R"({"when":""})", Out("", "", R"("when":"1970-01-01T00:00:00.000Z")"), ""},
      {R"({"when":"2018-06-01T09:30:00.123456789+02:00"})",
       Out("", "", R"("when":"2018-06-01T09:30:00.123+02:00")"), ""},
      {R"({"when":"2018-06-01T09:30:00.123456+02:00"})",
       Out("", "", R"("when":"2018-06-01T09:30:00.123+02:00")"), ""},
      {R"({"when":"2018-06-01T09:30:00Z"})", Out("", "", R"("when":"2018-06-01T09:30:00.000Z")"),
       ""},
      {R"({"when":"2018-06-01T09:30:00+00:00"})",
       Out("", "", R"("when":"2018-06-01T09:30:00.000Z")"), ""},
      {R"({"when":"2018-06-01T09:30:00.5-07:00"})",
       Out("", "", R"("when":"2018-06-01T09:30:00.500-07:00")"), ""},
      {R"({"when":"2018-06-01t09:30:00Z","text":"a"})", Out("", R"("text":"a",)"), "2018-06-01t"},
      {R"({"when":"2018-06-01T09:30:00.123Z"})",
       Out("", "", R"("when":"2018-06-01T09:30:00.123Z")"), ""},
      // A text that no form accepts fails with the last form's error.
      {R"({"when":"2018-06-01T09:30:00z"})", Out(""),
       R"(parsing time "2018-06-01T09:30:00z" as "2006-01-02T15:04:05.999999999Z07:00": cannot parse "z" as "Z07:00")"},
      {R"({"when":"2018-06-01T09:30:00.12x"})", Out(""), R"(cannot parse "x" as "Z07:00")"},
      {R"({"when":"2018-06-01"})", Out(""), "parsing time"},
      {R"({"when":5,"text":"a"})", Out("", R"("text":"a",)"), "when"},
      // A null date-time or byte text reads as unset, and the record goes on.
      {R"({"when":null,"secret":null,"text":"a"})", Out("", R"("text":"a",)"), ""},
      // Byte text: strict standard Base64; line breaks inside are ignored.
      {R"({"secret":"aGk="})", Out("", R"("secret":"aGk=",)"), ""},
      {R"({"secret":"aG\nk="})", Out("", R"("secret":"aGk=",)"), ""},
      {R"({"secret":"aGk","text":"a"})", Out("", R"("text":"a",)"), "base64"},
      {R"({"secret":"a-k=","text":"a"})", Out("", R"("text":"a",)"), "base64"},
      {R"({"secret":7})", Out(""), "secret"},
  };
  // Every case runs twice, once through the parsed value tree and once through the streaming
  // reader. Both runs must give the same record and the same error.
  for (const auto& c : cases) {
    // The same rules over the value tree and straight from the text.
    for (bool from_text : {false, true}) {
      SCOPED_TRACE(from_text ? "from the text" : "from the value");
      Sample s;
      platform::Status st;
      if (from_text) {
        platform::json::Reader in(c.input);
        st = platform::record::ReadFrom(in, s);
        // Finish must succeed even when a member failed, so after a wrong value the reader still
        // ends cleanly at the end of the input.
        ASSERT_TRUE(in.Finish().ok()) << c.input;
      } else {
        // value() expects well-formed JSON; every input here is, including the top-level [] and
        // string that fail as records.
        st = FromJson(platform::json::Parse(c.input).value(), s);
      }
      EXPECT_EQ(WriteJson(s), c.want) << c.input;
      // An empty error text marks a case that must read without failure.
      if (*c.error == '\0') {
        EXPECT_TRUE(st.ok()) << c.input << ": " << (st.ok() ? "" : st.error().message);
      } else {
        ASSERT_FALSE(st.ok()) << c.input;
        EXPECT_NE(st.error().message.find(c.error), std::string::npos)
            << c.input << ": " << st.error().message;
        // Every failing read, whatever its cause, is reported with the kind kDecodeError.
        EXPECT_EQ(st.error().kind, kDecodeError) << c.input;
      }
    }
  }
}

TEST(RecordRead, NullOverAReadRecordKeepsPlainValuesAndClearsOptionalOnes) {
  Sample s;
  ASSERT_TRUE(FromJson(platform::json::Parse(
                           R"({"text":"t","number":5,"flag":true,"small":2,"generation":"gt",)"
                           R"("maybe_text":"m","maybe_number":1,"maybe_flag":true,"inner":{},)"
                           R"("items":[{}],"keys":[],"tags":["a"],"any":1,"secret":"aGk=",)"
                           R"("when":"2018-06-01T09:30:00Z"})")
                           .value(),
                       s)
                  .ok());
  // Nulls clear the optional members, both lists, tags, the any value, the byte text and the
  // date-time. They leave text, number, flag, small and generation with the values from the first
  // read.
  ASSERT_TRUE(
      FromJson(platform::json::Parse(
                   R"({"text":null,"number":null,"flag":null,"small":null,"generation":null,)"
                   R"("maybe_text":null,"maybe_number":null,"maybe_flag":null,"inner":null,)"
                   R"("items":null,"keys":null,"tags":null,"any":null,"secret":null,)"
                   R"("when":null})")
                   .value(),
               s)
          .ok());
  // The date-time falls back to its zero value, not to the time read first.
  EXPECT_EQ(WriteJson(s),
            R"({"flag":true,"generation":"gt","keys":null,"number":5,"small":2,"text":"t",)"
            R"("when":"0001-01-01T00:00:00.000Z"})");
}

TEST(RecordRead, UnmarshalBinaryReplacesTheWholeRecordOrNothing) {
  Sample s;
  s.Text = "before";
  s.Number = 9;
  // Text and Number are missing from the input, so they lose their earlier values; the record
  // starts unset.
  ASSERT_TRUE(UnmarshalBinary(s, R"({"flag":true})").ok());
  EXPECT_EQ(s.Text, "");  // missing from the input: unset
  EXPECT_EQ(s.Number, 0);
  EXPECT_TRUE(s.Flag);

  s.Text = "kept";
  // A wrong kind in any member makes the whole call fail and leaves the record as it was, so the
  // new text "new" is not kept either.
  platform::Status bad_kind = UnmarshalBinary(s, R"({"text":"new","number":"x"})");
  EXPECT_FALSE(bad_kind.ok());
  EXPECT_EQ(s.Text, "kept");
  // Truncated JSON fails the same way and also counts as a decode error.
  platform::Status not_json = UnmarshalBinary(s, "{\"text\":");
  EXPECT_FALSE(not_json.ok());
  EXPECT_EQ(not_json.error().kind, kDecodeError);
  EXPECT_EQ(s.Text, "kept");

  // A top-level null succeeds and leaves every member unset.
  ASSERT_TRUE(UnmarshalBinary(s, "null").ok());
  EXPECT_EQ(WriteJson(s), R"({"keys":null,"when":"0001-01-01T00:00:00.000Z"})");
}

TEST(RecordRead, MarshalBinaryIsCompactAndEmptyForAnAbsentRecord) {
  Part p{.Href = "https://x", .Name = "n"};
  EXPECT_EQ(MarshalBinary(p).value(), R"({"href":"https://x","name":"n"})");
  // An absent record, given as a null pointer or an empty optional, gives an empty text rather
  // than "null".
  EXPECT_EQ(MarshalBinary(static_cast<const Part*>(nullptr)).value(), "");
  EXPECT_EQ(MarshalBinary(std::optional<Part>()).value(), "");
}

// A list that keeps its absence apart from emptiness when read, and is left
// out of the JSON both when absent and when empty.
struct Page {
  // This member carries no check, so validating a Page never looks at the items.
  NamedList<Part> Items;

  static constexpr auto kMembers = std::tuple{Member("items", &Page::Items)};
};

TEST(RecordRead, ANamedListKeepsAbsentAndEmptyApartButWritesNeither) {
  struct Case {
    const char* input;
    bool present;
    size_t size;
    std::string written;
  };
  // Null and a missing key both read as absent. [] reads as present and empty but is written the
  // same way as absent.
  const std::vector<Case> cases = {
      {"{}", false, 0, "{}"},
      {R"({"items":null})", false, 0, "{}"},
      {R"({"items":[]})", true, 0, "{}"},
      {R"({"items":[null,{"name":"a"}]})", true, 2, R"({"items":[null,{"name":"a"}]})"},
  };
  for (const auto& c : cases) {
    Page p;
    ASSERT_TRUE(UnmarshalBinary(p, c.input).ok()) << c.input;
    EXPECT_EQ(!p.Items.IsNull(), c.present) << c.input;
    EXPECT_EQ(p.Items.size(), c.size) << c.input;
    // Every input here is a list or null, so the other-kind flag stays clear.
    EXPECT_FALSE(p.Items.read_from_other_kind) << c.input;
    EXPECT_EQ(WriteJson(p), c.written) << c.input;
  }
  // The item's href "x" and empty name go unchecked because a record does not look into its named
  // lists.
  EXPECT_FALSE(Validate(Page{.Items = NamedList<Part>{Part{.Href = "x", .Name = ""}}}).has_value());
}

// A value of another kind where a list belongs is no list, and is told from
// one: a page read so must not pass for the last page of a list.
TEST(RecordRead, ANamedListReadFromAnotherKindSaysSo) {
  // An object, a number, a string that looks like a list, and a boolean each fail the read. Each
  // leaves the list absent with the flag set.
  for (const char* input :
       {R"({"items":{}})", R"({"items":12})", R"({"items":"[]"})", R"({"items":true})"}) {
    SCOPED_TRACE(input);
    Page p;
    platform::Status read = FromJson(platform::json::Parse(input).value(), p);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().kind, kDecodeError);
    EXPECT_TRUE(p.Items.IsNull());
    EXPECT_TRUE(p.Items.read_from_other_kind);
    Page streamed;
    platform::json::Reader in(input);
    EXPECT_FALSE(platform::record::ReadFrom(in, streamed).ok());
    // The streaming reader still gets past the wrong value, so Finish succeeds.
    EXPECT_TRUE(in.Finish().ok());
    EXPECT_TRUE(streamed.Items.read_from_other_kind);
  }
  Page again;
  // The first value fails, so the read still fails. The later [] for the same key is read, though:
  // the flag clears and the list becomes present and empty.
  EXPECT_FALSE(FromJson(platform::json::Parse(R"({"items":12,"items":[]})").value(), again).ok());
  EXPECT_FALSE(again.Items.read_from_other_kind);  // the last value read is a list
  EXPECT_FALSE(again.Items.IsNull());
}

// ---- Merged records ------------------------------------------------------

TEST(MergedRecord, WritesBothPartsAsOneObject) {
  struct Case {
    const char* name;
    std::string got;
    std::string want;
  };
  // The first part supplies crn, href, id and name; primary_ipv4_address comes from the second
  // part, written after them in the same object.
  NetworkInterfaceReference nic;
  nic.ID = "id-1";
  nic.PrimaryIPV4Address = "10.0.0.4";
  NetworkInterfaceReference nic_second_only;
  nic_second_only.PrimaryIPV4Address = "10.0.0.5";
  NetworkInterfaceReference nic_full;
  nic_full.Crn = "crn:1";
  nic_full.Href = "https://h/nic";
  nic_full.ID = "i";
  nic_full.Name = "eth0";
  nic_full.PrimaryIPV4Address = "10.0.0.6";
  // Unset parts add no keys, so an empty attachment is {} while a present, empty volume gives
  // "volume":{}.
  VolumeAttachmentReference empty;
  VolumeAttachmentReference empty_volume;
  empty_volume.Volume = ResourceReference{};
  const std::vector<Case> cases = {
      {"first part and second part", WriteJson(nic),
       R"({"id":"id-1","primary_ipv4_address":"10.0.0.4"})"},
      {"second part only", WriteJson(nic_second_only), R"({"primary_ipv4_address":"10.0.0.5"})"},
      {"all keys in part order", WriteJson(nic_full),
       R"({"crn":"crn:1","href":"https://h/nic","id":"i","name":"eth0","primary_ipv4_address":"10.0.0.6"})"},
      {"nothing set", WriteJson(empty), "{}"},
      {"a present empty volume", WriteJson(empty_volume), R"({"volume":{}})"},
      {"MarshalJSON is the same form", MarshalJSON(nic).value(), WriteJson(nic)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(MergedRecord, ReadsTheSameObjectIntoEachPart) {
  NetworkInterfaceReference nic;
  // Both parts read the same object, each picking its own keys. port_speed and x belong to neither
  // part and are skipped.
  ASSERT_TRUE(UnmarshalBinary(nic, R"({"crn":"c","href":"https://h","id":"i","name":"n",)"
                                   R"("primary_ipv4_address":"10.1.1.1","port_speed":1000,"x":{}})")
                  .ok());
  EXPECT_EQ(nic.Crn, "c");
  EXPECT_EQ(nic.Href, "https://h");
  EXPECT_EQ(nic.ID, "i");
  EXPECT_EQ(nic.Name, "n");
  EXPECT_EQ(nic.PrimaryIPV4Address, "10.1.1.1");
}

// volume holds text where an object belongs, so the second part fails.
TEST(MergedRecord, AFailingSecondPartLeavesTheFirstReplacedOnlyForUnmarshalJSON) {
  const char* input = R"({"id":"new","name":"att","volume":"not an object"})";
  VolumeAttachmentReference by_json;
  by_json.ID = "old";
  by_json.Volume = ResourceReference{.Crn = "", .Href = "", .ID = "v-old", .Name = ""};
  // UnmarshalJSON replaces the record part by part: the first part's id and name are already new
  // when the volume fails, and the volume keeps its old value.
  EXPECT_FALSE(UnmarshalJSON(by_json, input).ok());
  EXPECT_EQ(by_json.ID, "new");
  EXPECT_EQ(by_json.Name, "att");
  ASSERT_TRUE(by_json.Volume.has_value());
  EXPECT_EQ(by_json.Volume->ID, "v-old");

  VolumeAttachmentReference by_binary;
  by_binary.ID = "old";
  // UnmarshalBinary changes nothing on failure, so ID stays "old" and Name stays unset.
  EXPECT_FALSE(UnmarshalBinary(by_binary, input).ok());
  EXPECT_EQ(by_binary.ID, "old");
  EXPECT_EQ(by_binary.Name, "");
}

TEST(MergedRecord, InsideAListEachItemIsOneObject) {
  NamedList<NetworkInterfaceReference> list;
  // Each item is read as one merged object. The null item stays absent, and "ID" matches id
  // ignoring case.
  ASSERT_TRUE(ReadJson(R"([{"id":"a","primary_ipv4_address":"1"},null,{"ID":"b"}])", list).ok());
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->PrimaryIPV4Address, "1");
  EXPECT_FALSE(list[1].has_value());
  EXPECT_EQ(list[2]->ID, "b");
  // Written back with lowercase keys and the null item in place.
  EXPECT_EQ(WriteJson(list), R"([{"id":"a","primary_ipv4_address":"1"},null,{"id":"b"}])");
}

TEST(NamedListAlone, TellsNoListFromAnEmptyOne) {
  struct Case {
    std::string read, written;
  };
  // A NamedList on its own keeps null, [] and [null] apart both when read and when written.
  const Case cases[] = {
      {"null", "null"},
      {"[]", "[]"},
      {R"([null])", "[null]"},
  };
  for (const auto& c : cases) {
    NamedList<Part> list;
    ASSERT_TRUE(ReadJson(c.read, list).ok()) << c.read;
    EXPECT_EQ(WriteJson(list), c.written) << c.read;
  }
  // A default-constructed list is absent and written as null; a list holding one empty record is
  // [{}].
  EXPECT_EQ(WriteJson(NamedList<Part>{}), "null") << "no list";
  EXPECT_EQ(WriteJson(NamedList<Part>{Part{}}), "[{}]");
  // Inside a record an empty list is left out either way.
  Sample s;
  // Inside Sample, the present but empty items list is still left out.
  ASSERT_TRUE(ReadJson(R"({"items":[]})", s).ok());
  EXPECT_EQ(WriteJson(s), R"({"keys":null,"when":"0001-01-01T00:00:00.000Z"})");
}

// The API sends null for a time not yet reached; such a record must still be
// read whole.
TEST(RecordRead, NullDateTimeDoesNotStopTheRecordsDecoding) {
  // created_at comes before name and port_min in the input, so those members are only filled if
  // reading goes on past the null.
  NetworkACLRule rule;
  ASSERT_TRUE(
      UnmarshalBinary(rule, R"({"action":"allow","created_at":null,"name":"r1","port_min":22})")
          .ok());
  EXPECT_EQ(rule.Action, "allow");
  EXPECT_EQ(rule.Name, "r1");
  EXPECT_EQ(rule.PortMin, 22);
  // The null leaves the date-time at its zero value.
  EXPECT_TRUE(rule.CreatedAt.IsZero());
}

// A record with checks of its own keeps them where it is nested.
struct Custom {
  std::string Value;
  static constexpr auto kMembers = std::tuple{Member("value", &Custom::Value)};
};
// Formats goes unused. Only "ok" passes; any other value fails against ^ok$ with an empty name,
// which the holder fills in.
ValidationResult Validate(const Custom& c, const Formats&) {
  if (c.Value == "ok") return std::nullopt;
  return CheckPattern("", kInBody, c.Value, "^ok$");
}
struct Holder {
  std::optional<Custom> Inner;
  static constexpr auto kMembers = std::tuple{Member("inner", &Holder::Inner)};
};

TEST(RecordValidate, ARecordsOwnValidateIsUsedWhereItIsNested) {
  Holder h{.Inner = Custom{.Value = "no"}};
  // The generic Validate reaches Custom through the optional member and applies the function above
  // to it.
  auto got = models::Validate(h);
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->failures.size(), 1u);
  // The failure takes the member key "inner" both as its name and in its message, where Custom's
  // own check gave no name.
  EXPECT_EQ(got->failures[0].name, "inner");
  EXPECT_EQ(got->failures[0].message, "inner in body should match '^ok$'");
  h.Inner->Value = "ok";
  EXPECT_FALSE(models::Validate(h).has_value());
}

}  // namespace
}  // namespace corvel::api::models
