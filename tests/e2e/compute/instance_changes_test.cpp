// instance-update, instance-delete, the power commands and the action
// commands through the built program: operand checks before any login,
// request bytes, views, JSON, error tables and both kinds of confirmation.
#include <gtest/gtest.h>

#include "e2e/compute/instance_e2e.h"
#include "plugin/utils/display.h"

namespace corvel::e2e {
namespace {

class InstanceChanges : public InstanceE2E {};

TEST_F(InstanceChanges, OperandAndFlagChecksComeBeforeTheLoginAndAnyQuestion) {
  // Too few and too many operands get the same message, so each command takes exactly the number
  // it names.
  const std::string id_required = "instance id is required";
  const std::string both_required = "instance id and action id are required";
  // For instance-update, a flag given an empty value counts as not given, so "--name '' --profile
  // ''" fails like no flags at all.
  ExpectChecksFail({
      {{"instance"}, id_required},
      {{"instance", "i-1", "i-2"}, id_required},
      {{"instance-update", "--name", "x"}, id_required},
      {{"instance-update", "i-1"}, "Please pass atleast one of the flags"},
      {{"instance-update", "i-1", "--name", "", "--profile", ""},
       "Please pass atleast one of the flags"},
      {{"instance-delete"}, id_required},
      {{"instance-delete", "-f", "i-1", "i-2"}, id_required},
      {{"instance-start"}, id_required},
      {{"instance-stop", "i-1", "i-2"}, id_required},
      {{"instance-reboot"}, id_required},
      {{"instance-reset"}, id_required},
      {{"instance-actions"}, id_required},
      {{"instance-action", "i-1"}, both_required},
      {{"instance-action", "i-1", "a-1", "x"}, both_required},
      {{"instance-action-cancel", "i-1"}, both_required},
  });
}

TEST_F(InstanceChanges, ApiErrorDocumentsPrintTheErrorTable) {
  // Every line here carries --json, except the delete, which is passed apart with the progress
  // text it prints before its table.
  ExpectErrorTables({{"instances", "--json"},
                     {"instance", "i-1", "--json"},
                     {"instance-update", "i-1", "--name", "n", "--json"},
                     {"instance-start", "i-1", "--json"},
                     {"instance-stop", "-f", "i-1", "--json"},
                     {"instance-reboot", "--force", "i-1", "--json"},
                     {"instance-reset", "-f", "i-1", "--json"},
                     {"instance-actions", "i-1", "--json"},
                     {"instance-action", "i-1", "a-1", "--json"}},
                    {"instance-delete", "-f", "i-1"}, "Deleting instance i-1");
  // Cancel has no force flag, so "y" is piped in. Its output echoes the question and answer, then
  // the progress line and the error table, with status 2.
  auto cancel = Run({"instance-action-cancel", "i-1", "a-1"}, std::string("y\n"));
  EXPECT_EQ(cancel.exit_code, 2) << cancel.Describe();
  EXPECT_EQ(cancel.out, "This will delete action id a-1 and cannot be undone. Continue?> y\n" +
                            Progress("Deleting action a-1 from instance i-1") + ErrorTable());
}

TEST_F(InstanceChanges, UpdateSendsOnlyTheGivenChangesAndShowsTheInstance) {
  // One canned reply serves every case.
  api.On("PATCH", "/v1/instances/i-1234567890",
         test::FakeResponse::Json(200, FullInstance().dump()));
  struct Case {
    std::vector<std::string> flags;
    std::string body;
  };
  // Only the flags given appear in the body. The profile is nested as {"name": ...}, and with both
  // flags name comes before profile.
  const Case cases[] = {
      {{"--name", "web-2"}, R"({"name":"web-2"})"},
      {{"--profile", "b-8x32"}, R"({"profile":{"name":"b-8x32"}})"},
      {{"--name", "web-2", "--profile", "b-8x32"},
       R"({"name":"web-2","profile":{"name":"b-8x32"}})"},
  };
  for (const auto& c : cases) {
    api.ClearRecords();
    std::vector<std::string> args = {"instance-update", "i-1234567890"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    auto r = Run(args);
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // After a PATCH the command shows the returned instance with the same rows as a get.
    EXPECT_EQ(r.out, Progress("Updating instance i-1234567890") + Tabulate(FullInstanceRows()));
    ExpectRequest(OnlyRequest(), "PATCH", "/v1/instances/i-1234567890", c.body);
  }
  auto j = Run({"instance-update", "i-1234567890", "--name", "web-2", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // JSON mode prints the Written() form of the reply, indented by four.
  EXPECT_EQ(j.out, Written(FullInstance()).dump(4));
}

TEST_F(InstanceChanges, DeleteAsksAfterTheLoginAndAnswersNoWithStatusZero) {
  ExpectDeleteRoad("instance-delete", "i-1", "/v1/instances/i-1",
                   "This will delete instance i-1 and cannot be undone. Continue?",
                   "Deleting instance i-1", "Instance i-1 is deleted.");

  // An answer outside y, n, yes and no gives status 1 and a message on standard error.
  auto odd = Run({"instance-delete", "i-1"}, std::string("maybe\n"));
  EXPECT_EQ(odd.exit_code, 1) << odd.Describe();
  EXPECT_EQ(odd.err, "input must be 'y', 'n', 'yes' or 'no'\n");

  // The login is checked before the question.
  home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
  auto logged_out = Run({"instance-delete", "i-1"}, std::string("y\n"));
  EXPECT_EQ(logged_out.exit_code, 1) << logged_out.Describe();
  // Only the login failure is printed, with no question before it, so delete checks the login
  // before it asks.
  EXPECT_EQ(logged_out.out, Failed("Please login first using 'hx login'"));
}

TEST_F(InstanceChanges, ActionCancelAlwaysAsksAndRefusesTheForceFlag) {
  const std::string path = "/v1/instances/i-1/actions/a-1";
  const std::string asked = "This will delete action id a-1 and cannot be undone. Continue?> ";
  api.On("DELETE", path, test::FakeResponse::Text(204, ""));

  // Declining cancel with "no" gives status 0, and "Aborted." goes to standard output.
  auto no = Run({"instance-action-cancel", "i-1", "a-1"}, std::string("no\n"));
  EXPECT_EQ(no.exit_code, 0) << no.Describe();
  EXPECT_EQ(no.out, asked + "no\nAborted.\n");
  // No input at all fails at end of file with status 1.
  auto none = Run({"instance-action-cancel", "i-1", "a-1"});
  EXPECT_EQ(none.exit_code, 1) << none.Describe();
  EXPECT_EQ(none.err, "Could not read from input: EOF\n");
  auto odd = Run({"instance-action-cancel", "i-1", "a-1"}, std::string("later\n"));
  EXPECT_EQ(odd.exit_code, 1) << odd.Describe();
  EXPECT_EQ(odd.err, "input must be 'y', 'n', 'yes' or 'no'\n");
  // -f is not a flag of this command, so the run is a usage error with status 1.
  auto forced = Run({"instance-action-cancel", "-f", "i-1", "a-1"});
  EXPECT_EQ(forced.exit_code, 1) << forced.Describe();
  EXPECT_TRUE(forced.out.starts_with("Incorrect Usage: flag provided but not defined: -f\n"))
      << forced.out;
  // None of the four runs above reached the API.
  EXPECT_EQ(api.request_count(), 0u);

  auto yes = Run({"instance-action-cancel", "i-1", "a-1"}, std::string("y\n"));
  ASSERT_EQ(yes.exit_code, 0) << yes.Describe();
  // On success the output is the question, the progress line, "OK" and the confirmation line.
  EXPECT_EQ(yes.out, asked + "y\n" + Progress("Deleting action a-1 from instance i-1") +
                         "OK\nAction a-1 is deleted.\n");
  ExpectRequest(OnlyRequest(), "DELETE", path);
}

TEST_F(InstanceChanges, StartAsksNothingAndShowsTheAction) {
  api.On("POST", "/v1/instances/i-1/actions",
         test::FakeResponse::Json(201, Action("a-1", "start", "pending").dump()));
  auto r = Run({"instance-start", "i-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Creating action start for instance i-1") +
                       Tabulate(ActionRows("a-1", "start", "pending")));
  // The body is {"type":"start"}; start asks no question, so no input is needed.
  ExpectRequest(OnlyRequest(), "POST", "/v1/instances/i-1/actions", R"({"type":"start"})");
  // The Accept header is present but has an empty value.
  EXPECT_TRUE(OnlyRequest().HasHeader("Accept"));
  EXPECT_EQ(OnlyRequest().Header("Accept"), "");

  auto j = Run({"instance-start", "--json", "i-1"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(j.out, Written(Action("a-1", "start", "pending")).dump(4));
}

TEST_F(InstanceChanges, PowerQuestionComesBeforeTheLoginAndDeclinedEndsWithStatusTwo) {
  // stop, reboot and reset share the question "<action> server instance: <id>?> " and the same
  // path.
  for (const std::string action : {"stop", "reboot", "reset"}) {
    SCOPED_TRACE(action);
    const std::string command = "instance-" + action;
    const std::string asked = action + " server instance: i-1?> ";
    // Set replaces the reply on each pass, so each action gets a reply of its own type.
    api.Set("POST", "/v1/instances/i-1/actions",
            test::FakeResponse::Json(201, Action("a-7", action, "pending").dump()));
    // Logged out: a declined, unreadable or odd answer never reaches the login.
    home.WriteConfig(test::TestHome::LoggedInConfig("not-a-token", "r", "https://127.0.0.1:9"));
    auto no = Run({command, "i-1"}, std::string("n\n"));
    // Declining a power action ends with status 2, while declining delete or cancel ends with 0.
    EXPECT_EQ(no.exit_code, 2) << no.Describe();
    EXPECT_EQ(no.out, asked + "n\nAborted.\n");
    auto none = Run({command, "i-1"});
    EXPECT_EQ(none.exit_code, 1) << none.Describe();
    // At end of file a newline follows the question before the failure text.
    EXPECT_EQ(none.out, asked + "\n" + Failed("Could not read from input: EOF"));
    auto odd = Run({command, "i-1"}, std::string("perhaps\n"));
    EXPECT_EQ(odd.exit_code, 1) << odd.Describe();
    EXPECT_EQ(odd.out, asked + "perhaps\n" + Failed("input must be 'y', 'n', 'yes' or 'no'"));
    auto yes_logged_out = Run({command, "i-1"}, std::string("y\n"));
    EXPECT_EQ(yes_logged_out.exit_code, 1) << yes_logged_out.Describe();
    // The question is printed before the login failure, so power commands ask first and check the
    // login after, the reverse of delete.
    EXPECT_EQ(yes_logged_out.out, asked + "y\n" + Failed("Please login first using 'hx login'"));
    // No power run so far, logged out, has sent a request.
    EXPECT_EQ(api.request_count(), 0u);

    home.WriteConfig(test::TestHome::LoggedInConfig(token, "r", "https://127.0.0.1:9"));
    auto yes = Run({command, "i-1"}, std::string("yes\n"));
    ASSERT_EQ(yes.exit_code, 0) << yes.Describe();
    EXPECT_EQ(yes.out, asked + "yes\n" +
                           Progress("Creating action " + action + " for instance i-1") +
                           Tabulate(ActionRows("a-7", action, "pending")));
    ExpectRequest(OnlyRequest(), "POST", "/v1/instances/i-1/actions",
                  R"({"type":")" + action + R"("})");

    api.ClearRecords();
    // --force skips the question, so the run needs no input.
    auto forced = Run({command, "--force", "--json", "i-1"});
    ASSERT_EQ(forced.exit_code, 0) << forced.Describe();
    EXPECT_EQ(forced.out, Written(Action("a-7", action, "pending")).dump(4));
    ExpectRequest(OnlyRequest(), "POST", "/v1/instances/i-1/actions",
                  R"({"type":")" + action + R"("})");
    // Cleared so the zero-request check on the next pass starts from nothing.
    api.ClearRecords();
  }
}

TEST_F(InstanceChanges, DeclinedPowerQuestionSaysAbortedInTheFailureColour) {
  auto r = [&] {
    // The options are built here so the colour variable can be added to the environment next to
    // the home, API address and trust settings.
    test::RunOptions o;
    o.args = {"instance-stop", "i-1"};
    o.env = home.Env();
    o.env.push_back({"CV_URL", api.host()});
    o.env.push_back(api.TrustEnv());
    o.env.push_back({"HALVEX_COLOR", "true"});
    o.stdin_data = "n\n";
    return test::RunCorvel(o);
  }();
  EXPECT_EQ(r.exit_code, 2) << r.Describe();
  // The prompt marker and the "Aborted." line are each wrapped in their own escape sequence, while
  // the echoed answer stays plain.
  EXPECT_EQ(r.out, "stop server instance: i-1?\x1b[1;36m>\x1b[0m n\n\x1b[1;31mAborted.\x1b[0m\n");
}

TEST_F(InstanceChanges, ActionListFollowsThePagesAndPrintsOneTable) {
  Json waiting = {
      {"created_at", ThreeDaysAgo()}, {"id", "a-2"}, {"status", "pending"}, {"type", "stop"}};
  api.SetHandler([&](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    // Only the first request has the query exactly "limit=50". The next href has no limit, yet the
    // second request must carry "limit=50&start=n2", so the limit is added to each page's query.
    if (r.query == "limit=50") {
      return test::FakeResponse::Json(
          200,
          Json{{"actions", {Action("a-1", "start", "completed")}},
               {"next", {{"href", "https://api.example.com/v1/instances/i-1/actions?start=n2"}}}}
              .dump());
    }
    return test::FakeResponse::Json(200, Json{{"actions", {waiting}}}.dump());
  });
  auto r = Run({"instance-actions", "i-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // An action not started yet shows the relative time of the zero time.
  const std::string never = plugin::utils::HumanizeDate("0001-01-01T00:00:00.000Z");
  EXPECT_EQ(r.out,
            Progress("Listing actions of instance i-1") +
                Tabulate({{"ID", "Type", "Status", "Created", "Started", "Completed"},
                          {"a-1", "start", "completed", "3 days ago", "3 days ago", "3 days ago"},
                          {"a-2", "stop", "pending", "3 days ago", never, never}}));
  auto requests = api.requests();
  ASSERT_EQ(requests.size(), 2u);
  ExpectRequest(requests[0], "GET", "/v1/instances/i-1/actions?limit=50");
  ExpectRequest(requests[1], "GET", "/v1/instances/i-1/actions?limit=50&start=n2");

  api.ClearRecords();
  auto j = Run({"instance-actions", "i-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  Json written_waiting = Written(waiting);
  // In JSON, missing start and completion times come out as the zero timestamp.
  written_waiting["completed_at"] = "0001-01-01T00:00:00.000Z";
  written_waiting["started_at"] = "0001-01-01T00:00:00.000Z";
  Json expected = Json::array({Written(Action("a-1", "start", "completed")), Json::object()});
  // Keys in the record's order.
  expected[1] = Json{{"completed_at", written_waiting["completed_at"]},
                     {"created_at", written_waiting["created_at"]},
                     {"id", "a-2"},
                     {"started_at", written_waiting["started_at"]},
                     {"status", "pending"},
                     {"type", "stop"}};
  EXPECT_EQ(j.out, expected.dump(4));
}

TEST_F(InstanceChanges, ActionListWithoutActionsPrintsTheHeadingOrNull) {
  api.SetDefault(test::FakeResponse::Json(200, R"({"actions":[]})"));
  auto r = Run({"instance-actions", "i-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // With no actions the table still prints its heading.
  EXPECT_EQ(r.out, Progress("Listing actions of instance i-1") +
                       Tabulate({{"ID", "Type", "Status", "Created", "Started", "Completed"}}));
  auto j = Run({"instance-actions", "i-1", "--json"});
  // An empty action list in JSON prints "null".
  EXPECT_EQ(j.out, "null");
}

TEST_F(InstanceChanges, ActionDetailPutsStatusLast) {
  api.On("GET", "/v1/instances/i-1/actions/a-1",
         test::FakeResponse::Json(200, Action("a-1", "reboot", "running").dump()));
  auto r = Run({"instance-action", "i-1", "a-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Getting action a-1 of instance i-1") +
                       Tabulate(ActionRows("a-1", "reboot", "running")));
  ExpectRequest(OnlyRequest(), "GET", "/v1/instances/i-1/actions/a-1");
  auto j = Run({"instance-action", "i-1", "a-1", "--json"});
  // JSON mode prints the Written() form of the action, indented by four.
  EXPECT_EQ(j.out, Written(Action("a-1", "reboot", "running")).dump(4));
}

}  // namespace
}  // namespace corvel::e2e
