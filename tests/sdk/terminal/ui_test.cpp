// The terminal UI over string streams: lines, markers and questions answered through a pipe.
#include "sdk/halvex/terminal/ui.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/halvex/terminal/color.h"
#include "sdk/i18n/i18n.h"

namespace corvel::sdk::terminal {
namespace {

// in and out are declared before ui, so both exist when NewUI is handed them during construction.
struct Io {
  explicit Io(std::string input) : in(std::move(input)), ui(NewUI(in, out)) {}
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<UI> ui;
};

TEST(Say, TextAloneIsWrittenAsItStands) {
  ScopedColors off(false);
  Io io("");
  // Text with no values is not a format: the % sequences are written literally, and each Say adds
  // one LF, even for empty text.
  io.ui->Say("Deleting vpc 100%s-done %d under account");
  io.ui->Say("");
  io.ui->Say(std::string("name%v"));
  EXPECT_EQ(io.out.str(), "Deleting vpc 100%s-done %d under account\n\nname%v\n");
}

TEST(Say, FormatWithValuesIsFilled) {
  Io io("");
  // With values the text is a printf-style format; its own "\n" plus the LF Say adds gives the
  // blank line, and the % inside the value is not read again.
  io.ui->Say("%s\n", "message 50% off");
  io.ui->Say("%d rules in %s", 3, "acl");
  EXPECT_EQ(io.out.str(), "message 50% off\n\n3 rules in acl\n");
}

TEST(Markers, OkFailedWarnColoursOff) {
  ScopedColors off(false);
  Io io("");
  // Ok writes OK; Failed writes FAILED, its message and a blank line, with or without values; Warn
  // writes only its message.
  io.ui->Ok();
  io.ui->Failed("could not reach 100%");
  io.ui->Failed("%s: %d", "code", 7);
  io.ui->Warn("careful");
  EXPECT_EQ(io.out.str(), "OK\nFAILED\ncould not reach 100%\n\nFAILED\ncode: 7\n\ncareful\n");
}

// The OK and FAILED markers and the whole warning get their role sequences, while the failure
// message stays plain.
TEST(Markers, OkFailedWarnColoursOn) {
  ScopedColors on(true);
  Io io("");
  io.ui->Ok();
  io.ui->Failed("x");
  io.ui->Warn("w%");
  EXPECT_EQ(io.out.str(),
            "\x1b[1;32mOK\x1b[0m\n\x1b[1;31mFAILED\x1b[0m\nx\n\n\x1b[1;35mw%\x1b[0m\n");
}

TEST(Markers, FailedMarkerIsTranslated) {
  ScopedColors off(false);
  // Under de_DE only FAILED is translated; OK stays OK.
  ASSERT_TRUE(i18n::SetLocale("de_DE").ok());
  Io io("");
  io.ui->Failed("x");
  io.ui->Ok();
  // English is put back before the checks, so a failing expectation cannot leave German for later
  // tests.
  i18n::SetTranslator(i18n::English());
  EXPECT_EQ(io.out.str(), "FEHLGESCHLAGEN\nx\n\nOK\n");
}

TEST(Writer, IsTheOutputStreamAndTablesWriteToIt) {
  ScopedColors off(false);
  Io io("");
  // Writer is the output stream itself: raw text gets no LF, and the table's lines follow it
  // directly.
  io.ui->Writer() << "{\"a\": 1}";
  auto table = io.ui->Table({"ID"});
  table->Add({"x"});
  table->Print();
  EXPECT_EQ(io.out.str(), "{\"a\": 1}ID   \nx   \n");
}

// Per the cases, answers are trimmed and CR is dropped, and any casing of y, yes, n or no is
// accepted. Only the first line is read ("n" then "yes" gives false), an empty line means no, and
// a final answer without LF is an EOF error. The read answer is echoed after "> ", or nothing is
// when the read fails.
TEST(Confirm, AnswersOverAPipe) {
  ScopedColors off(false);
  struct Case {
    const char* input;
    bool value;
    const char* error;  // nullptr: no error
    const char* output;
  } cases[] = {
      {"YES\n", true, nullptr, "Delete vpc-1?> YES\n"},
      {"  y  \n", true, nullptr, "Delete vpc-1?> y\n"},
      {"Yes\r\n", true, nullptr, "Delete vpc-1?> Yes\n"},
      {"No\n", false, nullptr, "Delete vpc-1?> No\n"},
      {"n\nyes\n", false, nullptr, "Delete vpc-1?> n\n"},
      {"\n", false, nullptr, "Delete vpc-1?> \n"},
      {"ok\nyes\n", false, "input must be 'y', 'n', 'yes' or 'no'", "Delete vpc-1?> ok\n"},
      {"", false, "Could not read from input: EOF", "Delete vpc-1?> \n"},
      {"y", false, "Could not read from input: EOF", "Delete vpc-1?> \n"},
  };
  for (const auto& c : cases) {
    Io io(c.input);
    auto answer = io.ui->Confirm("Delete vpc-1?");
    EXPECT_EQ(answer.value, c.value) << c.input;
    if (c.error) {
      ASSERT_FALSE(answer.status.ok()) << c.input;
      EXPECT_EQ(answer.status.error().message, c.error);
    } else {
      EXPECT_TRUE(answer.status.ok()) << c.input;
    }
    EXPECT_EQ(io.out.str(), c.output) << c.input;
  }
}

TEST(Confirm, BadAnswerIsTheYesNoInputError) {
  Io io("maybe\n");
  auto answer = io.ui->Confirm("Continue?");
  ASSERT_FALSE(answer.status.ok());
  // An answer other than yes or no is reported with kind kInputNotYesNo.
  EXPECT_EQ(answer.status.error().kind, kInputNotYesNo);
}

TEST(Confirm, MarkerColouredWhenColoursOn) {
  ScopedColors on(true);
  Io io("yes\n");
  // Only the > marker is coloured, and the %d in a message given without values stays literal.
  EXPECT_TRUE(io.ui->Confirm("This will delete VPC 100%d and cannot be undone. Continue?").value);
  EXPECT_EQ(io.out.str(),
            "This will delete VPC 100%d and cannot be undone. Continue?\x1b[1;36m>\x1b[0m yes\n");
}

TEST(Confirm, FormatWithValues) {
  ScopedColors off(false);
  Io io("y\n");
  // With values the message is filled, and the % inside the value is kept.
  EXPECT_TRUE(io.ui->Confirm("stop server instance: %s?", "i-1%").value);
  EXPECT_EQ(io.out.str(), "stop server instance: i-1%?> y\n");
}

TEST(Confirm, WithDefaultKeepsItOnEmptyAnswerAndFailure) {
  ScopedColors off(false);
  Io empty("\n");
  // ConfirmWithDefault keeps the default on an empty line with no error, keeps it on EOF but
  // reports the error, and takes an explicit "no" over it.
  auto a = empty.ui->ConfirmWithDefault(true, "Go?");
  EXPECT_TRUE(a.value);
  EXPECT_TRUE(a.status.ok());
  Io eof("");
  auto b = eof.ui->ConfirmWithDefault(true, "Go?");
  EXPECT_TRUE(b.value);
  EXPECT_FALSE(b.status.ok());
  Io no("no\n");
  EXPECT_FALSE(no.ui->ConfirmWithDefault(true, "Go?").value);
}

TEST(Ask, ReadsTextAndGivesEmptyOnFailure) {
  ScopedColors off(false);
  Io io("  my-vpc \n");
  // Ask trims blanks and echoes the trimmed text.
  auto a = io.ui->Ask("Name");
  EXPECT_EQ(a.value, "my-vpc");
  EXPECT_TRUE(a.status.ok());
  EXPECT_EQ(io.out.str(), "Name> my-vpc\n");
  Io eof("abc");
  // On EOF the value is empty and the read error is returned; the format is filled ("Name 2"), and
  // the line still ends with LF.
  auto b = eof.ui->Ask("Name %d", 2);
  EXPECT_EQ(b.value, "");
  EXPECT_EQ(b.status.error().message, "Could not read from input: EOF");
  EXPECT_EQ(eof.out.str(), "Name 2> \n");
}

TEST(Ask, PasswordFromAPipeIsNotEchoed) {
  ScopedColors off(false);
  Io io("s3cret\n");
  // From a stream the password is read like any other answer, but only the prompt and LF are
  // written, never the answer.
  auto a = io.ui->AskForPassword("Password");
  EXPECT_EQ(a.value, "s3cret");
  EXPECT_EQ(io.out.str(), "Password> \n");
}

TEST(Ask, BytesAboveAsciiArePassedThrough) {
  ScopedColors off(false);
  // Bytes above ASCII pass through unchanged, both in the value and in the echoed line.
  Io io("Zürich 東京\n");
  EXPECT_EQ(io.ui->Ask("City").value, "Zürich 東京");
  EXPECT_EQ(io.out.str(), "City> Zürich 東京\n");
}

// Single-value prompts.

struct PromptIo {
  // in and out are declared before prompt, so the pointers handed to it refer to members that
  // already exist.
  explicit PromptIo(std::string input, PromptOptions options = {},
                    std::vector<std::string> choices = {}, std::string message = "Name")
      : in(std::move(input)),
        prompt(std::move(message), std::move(choices), std::move(options),
               PromptStreams{&in, -1, &out}) {}
  std::istringstream in;
  std::ostringstream out;
  Prompt prompt;
};

// Answers `input` to a prompt on a destination starting at `start`; the
// question must succeed, leave `want` and write `output` (colours off).
template <class V>
void ExpectResolved(std::string input, V start, V want, std::string output,
                    PromptOptions options = {}, std::string message = "Name") {
  ScopedColors off(false);
  PromptIo p(input, std::move(options), {}, std::move(message));
  V value = start;
  EXPECT_TRUE(p.prompt.Resolve(&value).ok()) << input;
  EXPECT_EQ(value, want) << input;
  EXPECT_EQ(p.out.str(), output) << input;
}

// Options with required set; required prompts do not show the current value.
PromptOptions Required() {
  PromptOptions options;
  options.required = true;
  return options;
}

TEST(PromptSingle, TextDefaultShownAndKeptOnEmptyAnswer) {
  // The current value is shown in parentheses and kept when the answer is empty.
  ExpectResolved<std::string>("\n", "abc", "abc", "Name (abc)> \n");
}

TEST(PromptSingle, BooleanHints) {
  // The hint capitalises the current value, [Y/n] for true and [y/N] for false; a required prompt
  // shows [y/n].
  ExpectResolved("y\n", true, true, "Sure [Y/n]> y\n", {}, "Sure");
  ExpectResolved("y\n", false, true, "Sure [y/N]> y\n", {}, "Sure");
  ExpectResolved("n\n", true, false, "Sure [y/n]> n\n", Required(), "Sure");
}

TEST(PromptSingle, IntegersNarrowedToLowOrderBits) {
  // Only the low-order bits are kept: 300 in int8_t is 300-256=44, and 257 in uint8_t is 1.
  ExpectResolved<int8_t>("300\n", 0, 44, "Name (0)> 300\n");
  ExpectResolved<uint8_t>("257\n", 0, 1, "Name (0)> 257\n");
  // An unsigned number takes no sign.
  ExpectResolved<uint16_t>(
      "-1\n+7\n9\n", 3, 9,
      "Name (3)> -1\nPlease enter a valid number.\nName (3)> +7\nPlease enter a valid number.\n"
      "Name (3)> 9\n");
}

TEST(PromptSingle, WrongAnswersReaskedWithTheirMessage) {
  // Each wrong answer prints its type's message and repeats the same prompt, until an answer
  // parses.
  ExpectResolved<int64_t>("x\n12\n", 5, 12,
                          "Name (5)> x\nPlease enter a valid number.\nName (5)> 12\n");
  // A comma decimal is rejected while an exponent is accepted: 2.5e1 gives 25.
  ExpectResolved<double>("1,5\n2.5e1\n", 0, 25.0,
                         "Name (0)> 1,5\nPlease enter a valid floating number.\nName (0)> 2.5e1\n");
  // An empty answer to a required text prompt gets "Please enter value."; no parentheses are shown
  // because the prompt is required.
  ExpectResolved<std::string>("\nann\n", "", "ann", "Name> \nPlease enter value.\nName> ann\n",
                              Required());
  ExpectResolved("maybe\nno\n", true, false,
                 "Sure [Y/n]> maybe\nPlease enter 'y', 'n', 'yes' or 'no'.\nSure [Y/n]> no\n", {},
                 "Sure");
}

TEST(PromptSingle, RetryMessageFailureColoured) {
  ScopedColors on(true);
  PromptIo p("x\n1\n");
  int32_t n = 0;
  EXPECT_TRUE(p.prompt.Resolve(&n).ok());
  // The > marker takes the prompt colour and the retry message takes the failure colour.
  EXPECT_EQ(p.out.str(),
            "Name (0)\x1b[1;36m>\x1b[0m x\n\x1b[1;31mPlease enter a valid number.\x1b[0m\n"
            "Name (0)\x1b[1;36m>\x1b[0m 1\n");
}

TEST(PromptSingle, ValidateFuncErrorShownAndReasked) {
  ScopedColors off(false);
  PromptOptions options;
  // The validator's message is printed as it stands, %s included, and the question is asked again.
  options.validate = [](const std::string& a) -> platform::Status {
    if (a.size() < 3) return platform::Error("too short: %s stays");
    return {};
  };
  PromptIo p("ab\nabc\n", options);
  std::string s;
  EXPECT_TRUE(p.prompt.Resolve(&s).ok());
  EXPECT_EQ(s, "abc");
  // This prompt is not required, so the empty current value still shows as "()".
  EXPECT_EQ(p.out.str(), "Name ()> ab\ntoo short: %s stays\nName ()> abc\n");
}

TEST(PromptSingle, NoLoopGivesTheInputErrorUnchanged) {
  ScopedColors off(false);
  PromptOptions options;
  // With no_loop the first input error is returned as it is, kind and message, and nothing is
  // asked again.
  options.no_loop = true;
  options.required = true;
  PromptIo p("\n", options);
  std::string s;
  auto status = p.prompt.Resolve(&s);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().kind, kInputEmpty);
  EXPECT_EQ(status.error().message, "input is empty");
  EXPECT_EQ(p.out.str(), "Name> \n");
}

TEST(PromptSingle, DynamicValueReplacedByOneOfTheSameKind) {
  ScopedColors off(false);
  PromptIo p("7\n");
  // A DynamicValue keeps its kind: an int64_t 5 is shown as (5) and replaced by int64_t 7, and a
  // bool gets the [y/N] hint.
  DynamicValue v = int64_t{5};
  EXPECT_TRUE(p.prompt.Resolve(&v).ok());
  EXPECT_EQ(std::get<int64_t>(v), 7);
  EXPECT_EQ(p.out.str(), "Name (5)> 7\n");

  PromptIo b("yes\n", {}, {}, "Sure");
  DynamicValue flag = false;
  EXPECT_TRUE(b.prompt.Resolve(&flag).ok());
  EXPECT_TRUE(std::get<bool>(flag));
  EXPECT_EQ(b.out.str(), "Sure [y/N]> yes\n");
}

TEST(PromptSingle, DestinationCheckWritesNothing) {
  PromptIo p("x\n");
  // Bad destinations are refused before anything is written; each message starts with the prompt
  // text.
  auto status = p.prompt.Resolve(static_cast<std::string*>(nullptr));
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "Name (invalid destination: nil)");
  DynamicValue empty;
  auto unknown = p.prompt.Resolve(&empty);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message,
            "Name (invalid destination: pointer to an interface of an unknown type <nil>)");
  EXPECT_EQ(p.out.str(), "");
}

// Choices prompts.

TEST(SelectOne, OutOfRangeReaskedThenIndex) {
  // SelectOne lists numbered choices and returns a zero-based index, so "2" gives 1; an
  // out-of-range number shows the range message and repeats the whole list.
  ScopedColors off(false);
  Io io("3\n2\n");
  auto a = io.ui->SelectOne({"a", "b"}, "Pick one");
  EXPECT_EQ(a.value, 1);
  EXPECT_TRUE(a.status.ok());
  EXPECT_EQ(io.out.str(),
            "Pick one\n1. a\n2. b\nEnter a number> 3\n"
            "Please enter a number between 1 to 2.\n"
            "Pick one\n1. a\n2. b\nEnter a number> 2\n");
}

TEST(SelectOne, EveryWrongAnswerGetsTheRangeMessage) {
  ScopedColors off(false);
  // A non-number and 0 both get the same range message; "1" picks index 0.
  Io io("x\n0\n1\n");
  auto a = io.ui->SelectOne({"only"}, "Pick");
  EXPECT_EQ(a.value, 0);
  EXPECT_EQ(io.out.str(),
            "Pick\n1. only\nEnter a number> x\nPlease enter a number between 1 to 1.\n"
            "Pick\n1. only\nEnter a number> 0\nPlease enter a number between 1 to 1.\n"
            "Pick\n1. only\nEnter a number> 1\n");
}

TEST(SelectOne, EmptyAnswerAndFailedReadGiveMinusOne) {
  // An empty answer gives -1 with no error, while a failed read gives -1 together with the read
  // error.
  Io empty("\n");
  auto a = empty.ui->SelectOne({"a", "b"}, "Pick");
  EXPECT_EQ(a.value, -1);
  EXPECT_TRUE(a.status.ok());
  Io eof("");
  auto b = eof.ui->SelectOne({"a", "b"}, "Pick");
  EXPECT_EQ(b.value, -1);
  EXPECT_EQ(b.status.error().message, "Could not read from input: EOF");
}

TEST(ChoicesPrompt, CurrentChoiceShownUnlessHidden) {
  ScopedColors off(false);
  Io io("\n\n");
  // The current value is shown by its number; "z1" appears twice and (3) is shown, the later
  // position. A value not in the list shows "()", and an empty answer keeps the current value.
  auto prompt = io.ui->ChoicesPrompt("Zone", {"z1", "z2", "z1"});
  std::string zone = "z1";
  EXPECT_TRUE(prompt->Resolve(&zone).ok());
  EXPECT_EQ(zone, "z1");
  std::string none = "z9";
  EXPECT_TRUE(prompt->Resolve(&none).ok());
  EXPECT_EQ(io.out.str(),
            "Zone\n1. z1\n2. z2\n3. z1\nEnter a number (3)> \nZone\n1. z1\n2. z2\n3. z1\nEnter a "
            "number ()> \n");
}

TEST(ChoicesPrompt, OnlyTextDestinations) {
  Io io("1\n");
  auto prompt = io.ui->ChoicesPrompt("Zone", {"z1"});
  int64_t n = 0;
  // Only text destinations are accepted; an int64_t pointer is refused with its type named, before
  // anything is written.
  auto status = prompt->Resolve(&n);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "Zone (unsupported destination type: *int64)");
  EXPECT_EQ(io.out.str(), "");
}

TEST(ChoicesPrompt, RequiredEmptyAnswerReasked) {
  ScopedColors off(false);
  PromptOptions options;
  options.required = true;
  Io io("\n2\n");
  // When required, an empty answer gets the range message and the list again; "2" then gives "z2".
  auto prompt = io.ui->ChoicesPrompt("Zone", {"z1", "z2"}, options);
  std::string zone;
  EXPECT_TRUE(prompt->Resolve(&zone).ok());
  EXPECT_EQ(zone, "z2");
  EXPECT_EQ(io.out.str(),
            "Zone\n1. z1\n2. z2\nEnter a number> \nPlease enter a number between 1 to 2.\n"
            "Zone\n1. z1\n2. z2\nEnter a number> 2\n");
}

}  // namespace
}  // namespace corvel::sdk::terminal
