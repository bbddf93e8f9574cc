// The SSH key commands through the built program and the fake regional API.
#include <gtest/gtest.h>

#include <fstream>

#include "e2e/network/family_checks.h"

namespace corvel::e2e {
namespace {

// A single-line key, used as the inline operand of key-create and as the expected Key cell.
const std::string kPublicKey = "ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQC7 ops@example.com";

// A key record with every member filled. Its created_at, three days back, prints as "3 days ago".
Json KeyJson(const std::string& id, const std::string& name, const std::string& fingerprint) {
  return {{"created_at", ThreeDaysAgo()},
          {"crn", "crn:v1:key:" + id},
          {"fingerprint", fingerprint},
          {"href", "https://api.example.com/v1/keys/" + id},
          {"id", id},
          {"length", 2048},
          {"name", name},
          {"public_key", kPublicKey},
          {"resource_group", {{"id", "rg-00000001-xyz"}, {"name", "Default"}}},
          {"tags", {"ops"}},
          {"type", "rsa"}};
}

// The detail table expected for a KeyJson record: the whole fingerprint and key, and the resource
// group with its whole id.
std::string KeyDetail(const std::string& id, const std::string& name,
                      const std::string& fingerprint) {
  return Tabulate({{"", ""},
                   {"ID", id},
                   {"Name", name},
                   {"Type", "rsa"},
                   {"Length", "2048"},
                   {"FingerPrint", fingerprint},
                   {"Key", kPublicKey},
                   {"Created", "3 days ago"},
                   {"Resource Group", "Default(rg-00000001-xyz)"},
                   {"Tags", "ops"}});
}

Rows KeyHeading() {
  return {{"ID", "Name", "Type", "Length", "FingerPrint", "Created", "Resource Group", "Tags"}};
}

// FamilyE2E supplies ExpectChecksFail, ExpectDeleteRoad and ExpectErrorTables along with the fake
// API.
class KeyCommands : public FamilyE2E {};

TEST_F(KeyCommands, ListShortensFingerprintsAndShowsDashesForAbsentValues) {
  struct Case {
    std::string fingerprint, cell;
  };
  const Case cases[] = {
      // The part after the algorithm, cut to 16 characters.
      {"SHA256:yOSwkd9s2Dq7TWa6Rh4LmVtp3Ek9cB", "yOSwkd9s2Dq7TWa6.."},
      // With several ":", only the piece between the first two.
      {"MD5:ab:cd:ef", "ab.."},
      {"MD5:0123456789abcdef", "0123456789abcdef.."},
      // No algorithm name: the fingerprint itself, shortened; none: "-".
      {"0123456789abcdefXYZ", "0123456789abcdef.."},
      {"", "-"},
  };
  // One page holds a key for each case, numbered key-1 on, and then a bare key. No next link is
  // given, so one request is expected.
  Json page = {{"keys", Json::array()}};
  Rows rows = KeyHeading();
  int n = 0;
  for (const auto& c : cases) {
    const std::string number = std::to_string(++n);
    const std::string id = "key-" + number, name = "k" + number;
    page["keys"].push_back(KeyJson(id, name, c.fingerprint));
    // In the list the resource group cell is shortened, unlike the detail.
    rows.push_back({id, name, "rsa", "2048", c.cell, "3 days ago", "Default(rg-00000-.)", "ops"});
  }
  Json bare = {{"created_at", ThreeDaysAgo()}, {"id", "key-9"}, {"name", "bare"}};
  page["keys"].push_back(bare);
  // The bare key lacks type, length, fingerprint, group and tags, and each of those cells shows
  // "-".
  rows.push_back({"key-9", "bare", "-", "-", "-", "3 days ago", "-", "-"});
  api.SetDefault(test::FakeResponse::Json(200, page.dump()));

  auto r = Run({"keys"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing keys") + Tabulate(rows));
  ExpectRequest(OnlyRequest(), "GET", "/v1/keys?limit=50");
}

TEST_F(KeyCommands, ListSendsItsFiltersAndFollowsPages) {
  // The first page (no start in the query) holds key-1 and links to start=k2. The second page
  // holds key-2 and has no next link, so paging stops after two requests.
  api.SetHandler([](const test::RecordedRequest& r) -> std::optional<test::FakeResponse> {
    Json page = {{"keys",
                  {KeyJson(r.query.find("start=") == std::string::npos ? "key-1" : "key-2", "k",
                           "MD5:ab")}}};
    if (r.query.find("start=") == std::string::npos) {
      page["next"] = {{"href", "https://api.example.com/v1/keys?limit=50&start=k2"}};
    }
    return test::FakeResponse::Json(200, page.dump());
  });
  for (const auto& group : {"-g", "--resource-group"}) {
    api.ClearRecords();
    auto r = Run({"keys", group, "G1", "--tag", "T", "--json"});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // Under --json both pages come out as one array.
    auto printed = Json::parse(r.out);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[1]["id"], "key-2");
    auto requests = api.requests();
    ASSERT_EQ(requests.size(), 2u);
    ExpectRequest(requests[0], "GET", "/v1/keys?limit=50&resource_group.id=G1&tag=T");
    // The follow-up keeps both filters and adds start from the link, with the parameters in key
    // order.
    ExpectRequest(requests[1], "GET", "/v1/keys?limit=50&resource_group.id=G1&start=k2&tag=T");
  }
}

TEST_F(KeyCommands, NoKeyShowsTheHeadingsOrNull) {
  api.SetDefault(test::FakeResponse::Json(200, R"({"keys":[]})"));
  auto r = Run({"keys"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Listing keys") + Tabulate(KeyHeading()));
  auto j = Run({"keys", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // As with instances, no key prints the heading alone, or null under --json.
  EXPECT_EQ(j.out, "null");
}

TEST_F(KeyCommands, ShowPrintsTheWholeFingerprintAndKey) {
  api.On("GET", "/v1/keys/key-1",
         test::FakeResponse::Json(200, KeyJson("key-1", "deploy", "SHA256:abcdef").dump()));
  auto r = Run({"key", "key-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  // The detail shows the fingerprint unshortened, algorithm and all.
  EXPECT_EQ(r.out, Progress("Getting key key-1") + KeyDetail("key-1", "deploy", "SHA256:abcdef"));
  ExpectRequest(OnlyRequest(), "GET", "/v1/keys/key-1");

  auto j = Run({"key", "key-1", "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  // Under --json the length stays a JSON number.
  EXPECT_EQ(Json::parse(j.out)["length"], 2048);
}

TEST_F(KeyCommands, CreateSendsTheKeyGivenInlineOrFromAFile) {
  const std::string file = home.path() + "/id_rsa.pub";
  const std::string at_file = home.path() + "/@odd.pub";
  // The file content has a CRLF and a second line. The second case expects it to be sent byte for
  // byte, not cut at the first line.
  const std::string content = kPublicKey + "\r\nsecond line\n";
  std::ofstream(file, std::ios::binary) << content;
  std::ofstream(at_file, std::ios::binary) << "ssh-rsa AAAA";
  struct Case {
    std::string operand, key;
  };
  const Case cases[] = {{kPublicKey, kPublicKey},
                        {"@" + file, content},
                        {"@" + home.path() + "/@odd.pub", "ssh-rsa AAAA"}};
  for (const auto& c : cases) {
    api.ClearRecords();
    api.Set("POST", "/v1/keys",
            test::FakeResponse::Json(201, KeyJson("key-7", "deploy", "SHA256:abcdef").dump()));
    auto r = Run({"key-create", "deploy", c.operand});
    ASSERT_EQ(r.exit_code, 0) << r.Describe();
    // The progress line names the targeted resource group, account and user from the fixture's
    // logged-in configuration.
    EXPECT_EQ(r.out,
              "Creating key deploy in resource group Default under account Test Account as user "
              "ops@example.com...\n" +
                  KeyDetail("key-7", "deploy", "SHA256:abcdef"));
    // Always "rsa", never a resource group.
    ExpectRequest(OnlyRequest(), "POST", "/v1/keys",
                  Json{{"name", "deploy"}, {"public_key", c.key}, {"type", "rsa"}}.dump());
  }
  // The POST answer set in the last pass of the loop still answers here.
  auto j = Run({"key-create", "deploy", kPublicKey, "--json"});
  ASSERT_EQ(j.exit_code, 0) << j.Describe();
  EXPECT_EQ(Json::parse(j.out)["id"], "key-7");
}

TEST_F(KeyCommands, AKeyFileThatCannotBeReadFailsBeforeAnyLogin) {
  const std::string missing = home.path() + "/missing.pub";
  // An unreadable key file is reported with its path, and a bare "@" reads an empty path.
  ExpectChecksFail({
      {{"key-create", "deploy", "@" + missing},
       "failed reading file @" + missing + ": cannot open " + missing +
           ": No such file or directory"},
      {{"key-create", "deploy", "@"},
       "failed reading file @: cannot open : No such file or directory"},
  });
}

TEST_F(KeyCommands, UpdateRenamesTheKey) {
  api.On("PATCH", "/v1/keys/key-1",
         test::FakeResponse::Json(200, KeyJson("key-1", "renamed", "SHA256:abcdef").dump()));
  auto r = Run({"key-update", "key-1", "--name", "renamed"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  EXPECT_EQ(r.out, Progress("Updating key key-1") + KeyDetail("key-1", "renamed", "SHA256:abcdef"));
  // The PATCH body holds only the new name.
  ExpectRequest(OnlyRequest(), "PATCH", "/v1/keys/key-1", R"({"name":"renamed"})");
}

TEST_F(KeyCommands, DeleteAnsweredNoYesAndNotAtAll) {
  // Runs the prompt path, with the question answered no, answered yes and not answered, checking
  // the prompt, progress line and closing message.
  ExpectDeleteRoad("key-delete", "key-1", "/v1/keys/key-1",
                   "This will delete key key-1 and cannot be undone. Continue?",
                   "Deleting key key-1", "Key key-1 is deleted.");
  // ExpectDeleteRoad leaves its requests recorded; clearing them lets the forced run be checked on
  // its own.
  api.ClearRecords();
  auto forced = Run({"key-delete", "--force", "key-1"});
  ASSERT_EQ(forced.exit_code, 0) << forced.Describe();
  // --force skips the question: the progress line, then OK and the closing message.
  EXPECT_EQ(forced.out, Progress("Deleting key key-1") + "OK\nKey key-1 is deleted.\n");
}

// Unlike the other progress lines, the deletion's leaves the key id plain.
TEST_F(KeyCommands, DeleteLeavesTheKeyIdUncolouredInItsProgressLine) {
  api.On("DELETE", "/v1/keys/key-1", test::FakeResponse::Text(204, ""));
  // Turns on the ANSI colour codes: bold cyan, then reset.
  colours = true;
  auto r = Run({"key-delete", "-f", "key-1"});
  ASSERT_EQ(r.exit_code, 0) << r.Describe();
  const std::string cyan = "\x1b[1;36m", reset = "\x1b[0m";
  // Only the first output line is compared; there the account and user are wrapped in colour
  // codes.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Deleting key key-1 under account " + cyan +
                                                   "Test Account" + reset + " as user " + cyan +
                                                   "ops@example.com" + reset + "...");
}

TEST_F(KeyCommands, OperandAndFlagChecksFailBeforeAnyLogin) {
  const std::string content = "key name and content are required";
  // Each command takes an exact number of operands. An inline key must be one argument, since
  // "ssh-rsa AAAA" given as two operands fails, and key-update needs --name.
  ExpectChecksFail({
      {{"key"}, "key id is required"},
      {{"key", "a", "b"}, "key id is required"},
      {{"key-create", "deploy"}, content},
      {{"key-create", "deploy", "ssh-rsa", "AAAA"}, content},
      {{"key-delete"}, "key id is required"},
      {{"key-update", "a", "b", "--name", "n"}, "key id is required"},
      {{"key-update", "key-1"}, "key name is required"},
  });
}

TEST_F(KeyCommands, FailuresShowTheErrorTable) {
  // Each JSON command and the forced delete, whose expected progress line is given, must print the
  // error table when the API fails.
  ExpectErrorTables({{"keys", "--json"},
                     {"key", "key-1", "--json"},
                     {"key-create", "deploy", kPublicKey, "--json"},
                     {"key-update", "key-1", "--name", "n", "--json"}},
                    {"key-delete", "-f", "key-1"}, "Deleting key key-1");
}

}  // namespace
}  // namespace corvel::e2e
