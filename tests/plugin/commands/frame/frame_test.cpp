// The family parameters of the handler frame: the confirmation kinds, the one
// answer of a list and the colouring of progress values.
#include <gtest/gtest.h>

#include <sstream>

#include "api/models/shared.h"
#include "plugin/commands/frame/handler.h"
#include "plugin/utils/fake_context.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::frame {
namespace {

namespace models = api::models;

// Heading texts the columns of kColumns point at. The table tests below expect "ID" and "Name" as
// the two headings.
struct TinyHeadings {
  std::string ID = "ID";
  std::string Name = "Name";
};

// Family parameters with the progress colouring taken from the template argument. This lets one
// test build a handler for each colouring mode.
template <ProgressValues kProgress>
struct TinyFamily {
  using Headings = TinyHeadings;
  // Returns a function-local static, so every call hands back the same headings object.
  static const Headings& Table() {
    static const TinyHeadings headings;
    return headings;
  }
  // One-answer paging: ListAnswer prints the list it is handed. The call counter in the list test
  // expects the action to run exactly once.
  static constexpr Paging kPaging = Paging::kOneAnswer;
  static constexpr ProgressValues kValues = kProgress;
};

// A family handler whose frame operations the test calls directly.
template <ProgressValues kProgress = ProgressValues::kAsGiven>
class Probe : public FamilyHandler<TinyFamily<kProgress>> {
 public:
  using Base = FamilyHandler<TinyFamily<kProgress>>;
  using Base::Base;
  using Base::Confirm;
  using Base::ListAnswer;
  using Base::Names;
};

// Each column pairs a heading member with a getter on a reference. ListAnswer prints one cell per
// column, in this order.
constexpr Column<TinyHeadings, models::ResourceReference> kColumns[] = {
    {&TinyHeadings::ID, [](const models::ResourceReference& r) { return r.ID; }},
    {&TinyHeadings::Name, [](const models::ResourceReference& r) { return r.Name; }},
};

// Runs `body` as the action of a command declaring --json and -f/--force on
// `args`, with `input` as the terminal's input; gives what it printed.
struct Ran {
  // Only what the command printed to the terminal stream. Error output goes to a local stream that
  // is dropped.
  std::string out;
  // Stays -1 if Run never returns a status.
  int status = -1;

  Ran(std::vector<std::string> args, std::string input,
      const std::function<CommandResult(UI&, PluginContext&, const Context&)>& body) {
    // An empty `input` is at its end at once, so a confirmation read fails instead of waiting.
    std::istringstream in(input);
    std::ostringstream printed, err;
    // Colours off, so the printed text can be compared as plain characters.
    sdk::terminal::ScopedColors colors(false);
    auto ui = sdk::terminal::NewUI(in, printed);
    test::FakeContext context;
    // A one-command application that declares --json and -f/--force, the flags the frame
    // operations read from the context.
    platform::cli::App app;
    app.name = "halvex quarn";
    app.commands.push_back({"probe",
                            "",
                            "",
                            "",
                            {{"json", "", platform::cli::FlagKind::Bool},
                             {"force, f", "", platform::cli::FlagKind::Bool}},
                            [&](const Context& c) { return body(*ui, context, c); }});
    // The program name and then the command name go in front, in the order an argument vector has
    // them.
    args.insert(args.begin(), {"quarn", "probe"});
    status = platform::cli::Run(app, args, printed, err);
    out = printed.str();
  }
};

// Per kind, checks whether the caller may go on, the exit status, and how the output ends for yes,
// no, empty input and force.
TEST(FrameConfirmation, EachKindEndsADeclinedOrUnreadableAnswerItsOwnWay) {
  struct Case {
    ConfirmKind kind;
    std::vector<std::string> args;
    std::string input;
    bool proceeds;
    int status;
    std::string ends_with;  // what the output ends with
  };
  // Delete declined gives status 0 and "Aborted.". Power action declined gives status 2. An
  // unreadable answer gives status 1 for both kinds. A forced case prints nothing, because no
  // question is asked.
  const Case cases[] = {
      {ConfirmKind::kDelete, {}, "y\n", true, 0, "Sure?> y\n"},
      {ConfirmKind::kDelete, {}, "n\n", false, 0, "Aborted.\n"},
      {ConfirmKind::kDelete, {}, "", false, 1, "Sure?> \n"},
      {ConfirmKind::kDelete, {"-f"}, "", true, 0, ""},
      {ConfirmKind::kDelete, {"--force"}, "", true, 0, ""},
      {ConfirmKind::kPowerAction, {}, "y\n", true, 0, "Sure?> y\n"},
      {ConfirmKind::kPowerAction, {}, "n\n", false, 2, "Aborted.\n"},
      {ConfirmKind::kPowerAction, {}, "", false, 1, "\n\n"},
      {ConfirmKind::kPowerAction, {"-f"}, "", true, 0, ""},
  };
  for (const auto& c : cases) {
    bool proceeded = false;
    Ran run(c.args, c.input, [&](UI& ui, PluginContext& context, const Context& command_line) {
      // Probe<> uses kAsGiven colouring, which these confirmation checks do not depend on.
      auto confirmed = Probe<>(ui, context).Confirm(command_line, "Sure?", c.kind);
      proceeded = confirmed.proceed;
      return confirmed.result;
    });
    // The kind as its number plus the input, so a failing case can be told apart.
    const auto label = ::testing::Message() << int(c.kind) << " input \"" << c.input << "\"";
    EXPECT_EQ(proceeded, c.proceeds) << label;
    EXPECT_EQ(run.status, c.status) << label;
    // Only the end is compared, because the question text comes before it.
    EXPECT_TRUE(run.out.ends_with(c.ends_with)) << label << "\n" << run.out;
    // Only the unreadable power-action answer is reported through the FAILED block. The unreadable
    // delete answer ends with just the echoed prompt.
    if (c.kind == ConfirmKind::kPowerAction && c.status == 1) {
      EXPECT_NE(run.out.find("FAILED\n"), std::string::npos) << "reported through FailGotError";
    }
  }
}

// The table and JSON forms of one answer, including an absent entry, an empty list and no list.
TEST(FrameListAnswer, WritesTheAnswerAsItCameAndNeverAsksAgain) {
  struct Case {
    std::vector<std::string> args;
    models::NamedList<models::ResourceReference> answer;
    std::string out;
  };
  models::ResourceReference a;
  a.ID = "id-1";
  a.Name = "first";
  models::NamedList<models::ResourceReference> empty;  // the answer held []
  // Marks the list as read from an empty array. JSON then prints "[]", while a default list prints
  // "null".
  empty.read_from_array = true;
  // Each cell is followed by three blanks, and columns before the last are padded to their widest
  // cell. "id-1" makes the first column 4 wide, so "ID" takes 7 characters. The absent entry
  // prints as a row of blanks.
  const Case cases[] = {
      {{}, {a, std::nullopt}, "ID     Name   \nid-1   first   \n          \n"},
      {{}, {}, "ID   Name   \n"},
      {{"--json"}, empty, "[]"},
      {{"--json"}, {}, "null"},  // the answer held no list
      {{"--json"},
       {a},
       "[\n    {\n        \"id\": \"id-1\",\n        \"name\": \"first\"\n    }\n]"},
  };
  for (const auto& c : cases) {
    // Counts runs of the action. Exactly one means ListAnswer never repeats the body.
    int calls = 0;
    Ran run(c.args, "", [&](UI& ui, PluginContext& context, const Context& command_line) {
      ++calls;
      return Probe<>(ui, context)
          .ListAnswer<models::ResourceReference>(command_line, c.answer, kColumns);
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(calls, 1);
  }
}

// An error given in place of the list is printed as FAILED and its message, with status 1. This
// holds even with --json.
TEST(FrameListAnswer, AFailedAnswerIsReportedOnce) {
  Ran run({"--json"}, "", [&](UI& ui, PluginContext& context, const Context& command_line) {
    return Probe<>(ui, context)
        .ListAnswer<models::ResourceReference>(command_line, platform::Error("connection refused"),
                                               kColumns);
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "FAILED\nconnection refused\n\n");
}

TEST(FrameProgressValues, AColouredFamilyColoursTheCommandsValuesToo) {
  // Colours on for this test only, so EntityNameColor changes its argument.
  sdk::terminal::ScopedColors colors(true);
  std::istringstream in;
  std::ostringstream out;
  auto ui = sdk::terminal::NewUI(in, out);
  test::FakeContext context;
  const std::string coloured = sdk::terminal::EntityNameColor("v-1");
  // Guards the test: if colouring left text unchanged, the comparisons below would prove nothing.
  ASSERT_NE(coloured, "v-1");

  // kAsGiven passes values through untouched. kColoured wraps each value, the integer 7 included,
  // in the entity colour.
  auto given = Probe<ProgressValues::kAsGiven>(*ui, context).Names({{"ID", "v-1"}});
  auto all = Probe<ProgressValues::kColoured>(*ui, context).Names({{"ID", "v-1"}, {"N", 7}});
  EXPECT_EQ(platform::Sprintf("%v", given.at("ID")), "v-1");
  EXPECT_EQ(platform::Sprintf("%v", all.at("ID")), coloured);
  EXPECT_EQ(platform::Sprintf("%v", all.at("N")), sdk::terminal::EntityNameColor("7"));
  // Names adds a Username entry not passed in. It must carry exactly one layer of colouring, not a
  // second one from the family's colouring.
  EXPECT_EQ(platform::Sprintf("%v", all.at("Username")), sdk::terminal::EntityNameColor(""))
      << "coloured once, not twice";
}

}  // namespace
}  // namespace corvel::plugin::commands::frame
