// The network handler frame's pieces: the header table, the rule order and
// printers of network ACLs, and the address-prefix handlers no command line reaches.
#include <gtest/gtest.h>

#include <sstream>

#include "plugin/commands/app.h"
#include "plugin/commands/network/headers.h"
#include "plugin/commands/network/network_acls.h"
#include "plugin/utils/fake_context.h"
#include "sdk/halvex/terminal/color.h"
#include "support/harness.h"

namespace corvel::plugin::commands::network {
namespace {

namespace models = api::models;

// Checks several network headings by their exact English text.
TEST(NetworkHeaderTable, HoldsTheEnglishHeadingsOfTheNetworkPrinters) {
  const NetworkHeaders& h = Headers();
  EXPECT_EQ(h.ACL, "ACL");
  EXPECT_EQ(h.AddrAvailable, "Addr available");
  EXPECT_EQ(h.IPVersion, "IPv*");
  EXPECT_EQ(h.Ports, "Ports:");
  EXPECT_EQ(h.PrimaryIntf, "Primary Intf");
  EXPECT_EQ(h.ResourceGroup, "Resource Group");
  EXPECT_EQ(h.FloatingIP, "Floating IP");
  // The same address on a second call shows that Headers builds its table once and shares it.
  EXPECT_EQ(&Headers(), &h) << "translated once";
}

// An empty `before` leaves Before unset. Direction defaults to "ingress".
models::NetworkACLRule Rule(std::string id, std::string before = "",
                            std::string direction = "ingress") {
  models::NetworkACLRule r;
  r.ID = std::move(id);
  r.Direction = std::move(direction);
  if (!before.empty()) {
    r.Before = models::ResourceReference{};
    r.Before->ID = std::move(before);
  }
  return r;
}

// The ingress order, then the egress order.
std::string Order(const models::NetworkACLRules& rules) {
  std::string out;
  // OrderRules returns pointers into `rules`, so the list must outlive `ordered`.
  const OrderedRules ordered = OrderRules(rules);
  for (const auto* r : ordered.ingress) out += r->ID;
  out += "|";
  for (const auto* r : ordered.egress) out += r->ID;
  return out;
}

TEST(NetworkACLRuleOrder, FollowsTheBeforeChainToItsEnd) {
  const auto A = Rule("A", "B"), B = Rule("B", "C"), C = Rule("C");
  struct Case {
    models::NetworkACLRules received;
    std::string shown;
  };
  // In {C, A, B}, A is before B and B before C, so the result is ABC. In the loop case {B→C, D→A,
  // C→A, A→B}, B is the loop's first rule received, so A→B is dropped. That leaves B, then D and
  // C, then A.
  const Case cases[] = {
      {{A, B, C}, "ABC|"},
      {{C, B, A}, "ABC|"},
      {{B, A, C}, "ABC|"},
      {{A, C, B}, "ABC|"},
      // A names B before B is received: still ahead of it.
      {{C, A, B}, "ABC|"},
      {{Rule("X"), Rule("1", "X"), Rule("2", "X")}, "12X|"},
      // Where the links do not decide, the order received holds.
      {{Rule("P"), Rule("Q"), Rule("R", "P"), Rule("S")}, "QRPS|"},
      // A loop is broken at its rule received first (the link naming it is
      // dropped); nothing else changes and no rule is lost.
      {{Rule("A", "B"), Rule("B", "A")}, "AB|"},
      {{Rule("B", "A"), Rule("A", "B")}, "BA|"},
      {{Rule("B", "C"), Rule("D", "A"), Rule("C", "A"), Rule("A", "B")}, "BDCA|"},
      // Links to the rule itself or to no listed rule are ignored.
      {{Rule("S", "S"), Rule("T", "nowhere"), Rule("U")}, "STU|"},
      // A link to a rule of the other direction is ignored.
      {{Rule("I"), Rule("E", "I", "egress"), Rule("F", "", "egress")}, "I|EF"},
      {{Rule("E", "", "egress"), Rule("I", "E"), Rule("J", "", "egress"), Rule("K", "J")}, "IK|EJ"},
      // Only "ingress" exactly is ingress.
      {{Rule("G", "", "INGRESS"), Rule("H", "", "")}, "|GH"},
      {{Rule("A"), std::nullopt, Rule("B")}, "AB|"},
  };
  for (const auto& c : cases) {
    std::string received;
    // Absent entries are labelled "-". The last case shows OrderRules skips them.
    for (const auto& r : c.received) received += r ? r->ID : "-";
    EXPECT_EQ(Order(c.received), c.shown) << "received " << received;
  }
}

// Builds the chain r0→r1→…→r2000 in reverse, with a two-rule loop after it. All rules are ingress
// by default.
TEST(NetworkACLRuleOrder, ALongChainReceivedBackwardsNeitherHangsNorDropsARule) {
  auto id = [](int i) { return std::string("r").append(std::to_string(i)); };
  models::NetworkACLRules rules;
  for (int i = 2000; i >= 0; --i) rules.push_back(Rule(id(i), i == 2000 ? "" : id(i + 1)));
  rules.push_back(Rule("loop-a", "loop-b"));
  rules.push_back(Rule("loop-b", "loop-a"));
  const OrderedRules ordered = OrderRules(rules);
  // Every rule comes out, none lost to the loop or the chain length.
  ASSERT_EQ(ordered.ingress.size(), rules.size());
  for (int i = 0; i <= 2000; ++i) EXPECT_EQ(ordered.ingress[i]->ID, id(i));
  // loop-a was received first, so loop-b's link naming it is dropped. loop-a then stays ahead of
  // loop-b.
  EXPECT_EQ(ordered.ingress[2001]->ID, "loop-a");
  EXPECT_EQ(ordered.ingress[2002]->ID, "loop-b");
}

// The same terminal setup as in the floating IP tests: plain streams, a fake context and colours
// off.
struct Terminal {
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<sdk::terminal::UI> ui = sdk::terminal::NewUI(in, out);
  test::FakeContext context;
  sdk::terminal::ScopedColors colors{false};
};

TEST(NetworkACLPrinters, DirectionTablesShowTheProtocolCellOfEachKind) {
  Terminal t;
  // For icmp, the two values are type and code. For any other protocol, they are the minimum and
  // maximum port.
  auto rule = [](std::string id, std::string protocol, std::optional<int64_t> a,
                 std::optional<int64_t> b) {
    models::NetworkACLRule r = Rule(std::move(id));
    r.Protocol = std::move(protocol);
    if (r.Protocol == "icmp") {
      r.Type = a;
      r.Code = b;
    } else {
      r.PortMin = a;
      r.PortMax = b;
    }
    return r;
  };
  NetworkACLs(*t.ui, t.context)
      .printRules({rule("1", "icmp", 8, 0), rule("2", "icmp", std::nullopt, 0),
                   rule("3", "tcp", 22, 22), rule("4", "udp", std::nullopt, 80),
                   rule("5", "tcp", std::nullopt, std::nullopt), rule("6", "all", 1, 2)});
  const std::string text = t.out.str();
  // Absent values are left out of the cell: icmp with no type shows ",Code=0", tcp with neither
  // port shows only "tcp", and "all" ignores its ports.
  for (const char* cell :
       {"   icmp Type=8,Code=0   ", "   icmp,Code=0   ", "   tcp Ports:Min=22,Max=22   ",
        "   udp,Max=80   ", "   tcp      ", "   all      "}) {
    EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
  }
  // rfind at position 0 equals 0 only when the output starts with the ingress heading.
  EXPECT_EQ(text.rfind("\ningress\nID   ", 0), 0u) << text;
  // The egress table is printed with its headings even though no rule is egress.
  EXPECT_NE(text.find("\negress\nID   "), std::string::npos) << "both tables, the empty one too";
}

TEST(NetworkACLPrinters, RuleDetailShowsThePairOfItsProtocol) {
  struct Case {
    std::string protocol;
    std::vector<std::string> labels;
  };
  // The pair of rows between Protocol and Source depends on the protocol: ICMP type and code,
  // ports for tcp, and none for "all".
  const Case cases[] = {
      {"icmp",
       {"ID", "Name", "Direction", "Action", "IPv*", "Protocol", "ICMP Type", "ICMP Code", "Source",
        "Destination"}},
      {"tcp",
       {"ID", "Name", "Direction", "Action", "IPv*", "Protocol", "Min Port", "Max Port", "Source",
        "Destination"}},
      {"all", {"ID", "Name", "Direction", "Action", "IPv*", "Protocol", "Source", "Destination"}},
  };
  for (const auto& c : cases) {
    Terminal t;
    models::NetworkACLRule r = Rule("r1");
    r.Protocol = c.protocol;
    NetworkACLs(*t.ui, t.context).printRule(r);
    std::istringstream lines(t.out.str());
    std::string line;
    std::getline(lines, line);  // the heading line without words
    std::vector<std::string> labels;
    while (std::getline(lines, line)) labels.push_back(line.substr(0, line.find("  ")));
    EXPECT_EQ(labels, c.labels) << c.protocol;
  }
}

// Runs the dispatch action of an unregistered name on a one-command application.
std::string RunUnregistered(const std::string& name, std::vector<std::string> args, int& status,
                            test::FakeContext& context) {
  std::istringstream in;
  std::ostringstream out, err;
  auto ui = sdk::terminal::NewUI(in, out);
  // If the table held the name twice, the last entry would be used.
  HandlerAction action = nullptr;
  for (const auto& entry : ActionTable())
    if (entry.name == name) action = entry.action;
  EXPECT_NE(action, nullptr) << name;
  platform::cli::App app;
  app.name = "halvex quarn";
  // Only --json is declared, so a -f or --force would not parse here.
  app.commands.push_back(
      {name,
       "",
       "",
       "",
       {{"json", "", platform::cli::FlagKind::Bool}},
       [&](const platform::cli::Context& c) { return action(*ui, context, c); }});
  // The program and command names go before the operands, as an argument vector has them.
  args.insert(args.begin(), {"quarn", name});
  status = platform::cli::Run(app, args, out, err);
  return out.str();
}

TEST(AddressPrefixHandlers, TheFourOthersDoNothingAndSucceed) {
  for (const char* name : {"vpc-address-prefix", "vpc-address-prefix-create",
                           "vpc-address-prefix-update", "vpc-address-prefix-delete"}) {
    test::FakeContext context;
    int status = -1;
    // The two operands are ignored. Each of these handlers prints nothing.
    EXPECT_EQ(RunUnregistered(name, {"x", "y"}, status, context), "") << name;
    EXPECT_EQ(status, 0) << name;
  }
}

TEST(AddressPrefixHandlers, ListChecksItsOperand) {
  test::FakeContext context;
  int status = -1;
  sdk::terminal::ScopedColors colors(false);
  // With no operand, the check fails before any request: FAILED, the message, a blank line, and
  // status 1.
  EXPECT_EQ(RunUnregistered("vpc-address-prefixes", {}, status, context),
            "FAILED\nVPC id is required\n\n");
  EXPECT_EQ(status, 1);
}

TEST(AddressPrefixHandlers, ListWritesThePrefixesOnlyWithJson) {
  test::FakeServer api;
  // SetDefault answers every request with this list.
  api.SetDefault(test::FakeResponse::Json(200, R"({"address_prefixes":[{"cidr":"10.0.0.0/16"}]})"));
  // Points the API session at the fake and trusts its certificate authority. Both variables are
  // removed at the end of the test.
  setenv("CV_URL", api.host().c_str(), 1);
  setenv("SSL_CERT_FILE", api.ca_file().c_str(), 1);
  test::FakeContext context;
  context.token = test::TestToken().ExpiresIn(3600).Bearer();
  int status = -1;
  sdk::terminal::ScopedColors colors(false);
  EXPECT_EQ(RunUnregistered("vpc-address-prefixes", {"v1"}, status, context),
            "Listing address prefixes of VPC v1 under account  as user ...\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunUnregistered("vpc-address-prefixes", {"v1", "--json"}, status, context),
            "[\n    {\n        \"cidr\": \"10.0.0.0/16\",\n        \"created_at\": "
            "\"0001-01-01T00:00:00.000Z\"\n    }\n]");
  EXPECT_EQ(status, 0);
  auto requests = api.requests();
  // One request per run. The --json run's target carries the VPC id in its path.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].target, "/v1/vpcs/v1/address_prefixes");
  // The list as the answer held it: an empty one, or none at all.
  api.SetDefault(test::FakeResponse::Json(200, R"({"address_prefixes":[]})"));
  EXPECT_EQ(RunUnregistered("vpc-address-prefixes", {"v1", "--json"}, status, context), "[]");
  api.SetDefault(test::FakeResponse::Json(200, "{}"));
  // An answer with no address_prefixes member prints "null", not "[]".
  EXPECT_EQ(RunUnregistered("vpc-address-prefixes", {"v1", "--json"}, status, context), "null");
  unsetenv("CV_URL");
  unsetenv("SSL_CERT_FILE");
}

}  // namespace
}  // namespace corvel::plugin::commands::network
