// The network ACL and ACL rule commands and their printers.
#include "plugin/commands/network/network_acls.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "clientlib/clients/network/network_acl_client.h"
#include "platform/format.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {

namespace models = api::models;
using clientlib::clients::network::NetworkAclClient;
using i18n::T;
using models::NetworkACL;
using models::NetworkACLRule;
using sdk::terminal::EntityNameColor;

namespace {

// The number of entries of a list, or "-" when it has none.
template <class List>
std::string CountOrDash(const List& list) {
  // For example, an ACL with three rules shows "3", and one with no subnets shows "-".
  return list.empty() ? "-" : utils::Inttoa(static_cast<long>(list.size()));
}

// The list columns pass true to HumanizeID for the resource group, where the detail rows pass
// false.
constexpr Column<NetworkACL> kACLColumns[] = {
    {&NetworkHeaders::ID, [](const NetworkACL& a) { return a.ID; }},
    {&NetworkHeaders::Name, [](const NetworkACL& a) { return a.Name; }},
    {&NetworkHeaders::Rules, [](const NetworkACL& a) { return CountOrDash(a.Rules); }},
    {&NetworkHeaders::Subnets, [](const NetworkACL& a) { return CountOrDash(a.Subnets); }},
    {&NetworkHeaders::Created, [](const NetworkACL& a) { return CreatedText(a.CreatedAt); }},
    {&NetworkHeaders::ResourceGroup,
     [](const NetworkACL& a) { return utils::HumanizeID(a.ResourceGroup, true); }},
    {&NetworkHeaders::Tags, [](const NetworkACL& a) { return utils::HumanizeTags(a.Tags); }},
};

// The detail rows leave out the rule and subnet counts because print() shows those lists in full,
// as their own sections.
constexpr Column<NetworkACL> kACLDetailRows[] = {
    {&NetworkHeaders::ID, [](const NetworkACL& a) { return a.ID; }},
    {&NetworkHeaders::Name, [](const NetworkACL& a) { return a.Name; }},
    {&NetworkHeaders::Created, [](const NetworkACL& a) { return CreatedText(a.CreatedAt); }},
    {&NetworkHeaders::ResourceGroup,
     [](const NetworkACL& a) { return utils::HumanizeID(a.ResourceGroup, false); }},
    {&NetworkHeaders::Tags, [](const NetworkACL& a) { return utils::HumanizeTags(a.Tags); }},
};

// The protocol cell of a direction table: "icmp Type=8,Code=0", "tcp Ports:Min=22,Max=22".
std::string ProtocolCell(const NetworkACLRule& r) {
  return RuleProtocolCell(r.Protocol, r.Type, r.Code, r.PortMin, r.PortMax);
}

// There is no Direction column: each list table is printed under its direction's title. An empty
// IP version shows as "-" here, while the detail head shows it as received.
constexpr Column<NetworkACLRule> kRuleColumns[] = {
    {&NetworkHeaders::ID, [](const NetworkACLRule& r) { return r.ID; }},
    {&NetworkHeaders::Name, [](const NetworkACLRule& r) { return r.Name; }},
    {&NetworkHeaders::Action, [](const NetworkACLRule& r) { return r.Action; }},
    {&NetworkHeaders::IPVersion, [](const NetworkACLRule& r) { return OrDash(r.IPVersion); }},
    {&NetworkHeaders::Protocol, ProtocolCell},
    {&NetworkHeaders::Source, [](const NetworkACLRule& r) { return r.Source; }},
    {&NetworkHeaders::Destination, [](const NetworkACLRule& r) { return r.Destination; }},
    {&NetworkHeaders::Created, [](const NetworkACLRule& r) { return CreatedText(r.CreatedAt); }},
};

// The rule detail rows: the head, then the ICMP pair or the port pair, then the tail.
constexpr Column<NetworkACLRule> kRuleHead[] = {
    {&NetworkHeaders::ID, [](const NetworkACLRule& r) { return r.ID; }},
    {&NetworkHeaders::Name, [](const NetworkACLRule& r) { return r.Name; }},
    {&NetworkHeaders::Direction, [](const NetworkACLRule& r) { return r.Direction; }},
    {&NetworkHeaders::Action, [](const NetworkACLRule& r) { return r.Action; }},
    {&NetworkHeaders::IPVersion, [](const NetworkACLRule& r) { return r.IPVersion; }},
    {&NetworkHeaders::Protocol, [](const NetworkACLRule& r) { return r.Protocol; }},
};
// Used by printRule only when the protocol is exactly "icmp".
constexpr Column<NetworkACLRule> kRuleICMP[] = {
    {&NetworkHeaders::ICMPType, [](const NetworkACLRule& r) { return utils::PItoA(r.Type); }},
    {&NetworkHeaders::ICMPCode, [](const NetworkACLRule& r) { return utils::PItoA(r.Code); }},
};
// Used by printRule for every protocol other than "icmp" and "all".
constexpr Column<NetworkACLRule> kRulePorts[] = {
    {&NetworkHeaders::MinPort, [](const NetworkACLRule& r) { return utils::PItoA(r.PortMin); }},
    {&NetworkHeaders::MaxPort, [](const NetworkACLRule& r) { return utils::PItoA(r.PortMax); }},
};
constexpr Column<NetworkACLRule> kRuleTail[] = {
    {&NetworkHeaders::Source, [](const NetworkACLRule& r) { return r.Source; }},
    {&NetworkHeaders::Destination, [](const NetworkACLRule& r) { return r.Destination; }},
};

constexpr Column<models::ResourceReference> kSubnetColumns[] = {
    {&NetworkHeaders::ID, [](const models::ResourceReference& s) { return s.ID; }},
    {&NetworkHeaders::Name, [](const models::ResourceReference& s) { return s.Name; }},
};

// A number option: its value when it is on the command line, else -1 (absent).
int64_t NumberOption(const Context& c, const std::string& name) {
  // For example, "--port-min 22" gives 22, and a missing --port-min gives -1, which the client
  // calls receive as the absent marker.
  return c.IsSet(name) ? c.Int(name) : -1;
}

// The allowed values of a rule's action, direction or protocol (lower-cased)
// and the message id of the failed check.
struct RuleValueCheck {
  // The allowed values are lower-case and matched exactly, so callers lower-case user input before
  // checking it.
  std::vector<std::string> allowed;
  // Passed through T(), so the text is also the lookup key of its translation.
  const char* message;
};
const RuleValueCheck kActionCheck{{"allow", "deny"}, "Invalid action. valid values are allow|deny"};
const RuleValueCheck kDirectionCheck{{"ingress", "egress"},
                                     "Invalid direction. valid values are ingress|egress"};
const RuleValueCheck kProtocolCheck{{"all", "icmp", "tcp", "udp"},
                                    "Invalid protocol. valid values are all|icmp|tcp|udp"};

// Whether `value` is allowed; an empty value is when `may_be_empty` (the
// options of a rule update).
bool Allowed(const RuleValueCheck& check, const std::string& value, bool may_be_empty) {
  // An empty value passes only for updates. For a create, empty fails like any unknown value.
  if (may_be_empty && value.empty()) return true;
  // This is a case-sensitive linear scan: "TCP" fails unless it was lowered to "tcp" first.
  for (const auto& a : check.allowed)
    if (a == value) return true;
  return false;
}

}  // namespace

namespace {

// The rules of one direction in the order in which the API applies them: a
// rule that names another in `before` comes ahead of it, and where no link
// decides, the order received holds (of the rules whose predecessors are
// all placed, the earliest received goes next). A loop of links is broken
// at its earliest-received rule: the link that names that rule is dropped.
// A link to the rule itself or to a rule not in `rules` is ignored.
std::vector<const NetworkACLRule*> ChainOrder(const std::vector<const NetworkACLRule*>& rules) {
  const size_t n = rules.size();
  // The keys are views into the rules' own ID strings, so they stay valid only while `rules` does.
  // Rules with an empty ID are not indexed, so a `before` that names an empty ID finds nothing.
  std::map<std::string_view, size_t> index_of;
  for (size_t i = 0; i < n; ++i) {
    if (!rules[i]->ID.empty()) index_of.emplace(rules[i]->ID, i);  // the first of equal ids
  }
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> next(n, kNone);  // the rule that rule i comes ahead of
  for (size_t i = 0; i < n; ++i) {
    // A rule without a `before` has no link and starts out ready unless another rule points at it.
    if (!rules[i]->Before) continue;
    auto found = index_of.find(rules[i]->Before->ID);
    // Self-links and unknown IDs leave next[i] as kNone, which is how they end up ignored.
    if (found != index_of.end() && found->second != i) next[i] = found->second;
  }
  // Each rule names at most one other, so the links form chains, some of
  // them ending in a loop. Walk each chain once; a walk that meets its own
  // trail has found a loop.
  std::vector<size_t> walked_by(n, kNone);
  for (size_t start = 0; start < n; ++start) {
    size_t i = start;
    // A walk stops at the end of a chain or at any rule already stamped, whether by this walk or
    // an earlier one.
    while (i != kNone && walked_by[i] == kNone) {
      walked_by[i] = start;
      i = next[i];
    }
    // Reaching a rule stamped by this same walk means the walk went round a loop and `i` lies on
    // it. A rule stamped by an earlier walk means any loop there was already broken.
    if (i == kNone || walked_by[i] != start) continue;  // the chain ends, or joins an older walk
    size_t first = i;                                   // the loop's earliest-received rule
    // Goes once round the loop to find its lowest index. For example, with A before B and B before
    // A (indices 0 and 1), first is 0.
    for (size_t j = next[i]; j != i; j = next[j]) first = std::min(first, j);
    size_t before_first = first;
    while (next[before_first] != first) before_first = next[before_first];
    next[before_first] = kNone;
  }
  // Each rule links to at most one other but may be named by several, so this counts the incoming
  // links each rule still waits on.
  std::vector<size_t> waiting_for(n, 0);  // the unplaced rules that come ahead of rule i
  for (size_t i = 0; i < n; ++i) {
    if (next[i] != kNone) ++waiting_for[next[i]];
  }
  // std::set keeps indices sorted, so *begin() is the earliest-received ready rule. That gives the
  // received-order tie-break.
  std::set<size_t> ready;
  for (size_t i = 0; i < n; ++i) {
    if (waiting_for[i] == 0) ready.insert(i);
  }
  std::vector<const NetworkACLRule*> order;
  order.reserve(n);
  while (!ready.empty()) {
    const size_t i = *ready.begin();
    ready.erase(ready.begin());
    order.push_back(rules[i]);
    // Only the placed rule's one successor can become ready. For example, received [A,B,C] with C
    // before A: B and C are ready, B is placed, then C, which frees A, giving B, C, A.
    if (next[i] != kNone && --waiting_for[next[i]] == 0) ready.insert(next[i]);
  }
  // All loops were broken above, so the links form no cycle and every rule is placed: `order`
  // holds all n rules.
  return order;
}

}  // namespace

// The match is exact, so anything else, such as "egress", an empty string or "Ingress", is sorted
// with the egress rules.
bool IsIngress(const NetworkACLRule& rule) { return rule.Direction == "ingress"; }

// The returned pointers point into `rules`, so `rules` must outlive the result.
OrderedRules OrderRules(const models::NetworkACLRules& rules) {
  std::vector<const NetworkACLRule*> ingress, egress;
  for (const auto& entry : rules) {
    // Null entries are skipped and appear in neither direction.
    if (entry) (IsIngress(*entry) ? ingress : egress).push_back(&*entry);
  }
  // Each direction is ordered on its own, so a `before` that names a rule of the other direction
  // is not found there and is ignored.
  return {ChainOrder(ingress), ChainOrder(egress)};
}

// Prints the detail rows, then a Rules heading with the ordered rule tables, then a Subnets
// heading with the subnet table. Each section is left out when its list is empty.
void NetworkACLs::print(const NetworkACL& acl) {
  PrintDetail<NetworkACL>(acl, kACLDetailRows);
  const NetworkHeaders& h = Headers();
  if (!acl.Rules.empty()) {
    auto section = DetailTable();
    // A one-row table with an empty value serves as the section heading above the list that
    // follows.
    section->Add({h.Rules, ""});
    section->Print();
    printRules(acl.Rules);
  }
  if (!acl.Subnets.empty()) {
    auto section = DetailTable();
    section->Add({h.Subnets, ""});
    section->Print();
    printSubnets(acl.Subnets);
  }
}

void NetworkACLs::printSubnets(const models::NetworkACLSubnets& subnets) {
  PrintList<models::ResourceReference>(subnets, kSubnetColumns);
}

void NetworkACLs::printRules(const models::NetworkACLRules& rules) {
  // Ingress is always printed before egress, each in its own chain order and under its own title.
  const OrderedRules ordered = OrderRules(rules);
  printDirRules("ingress", ordered.ingress);
  printDirRules("egress", ordered.egress);
}

void NetworkACLs::printDirRules(std::string_view title,
                                const std::vector<const NetworkACLRule*>& rules) {
  // Prints a blank line, then the title as given (not translated), then the table.
  ui.Say("");
  ui.Say(title);
  PrintList<NetworkACLRule>(rules, kRuleColumns);
}

void NetworkACLs::printRule(const NetworkACLRule& rule) {
  const NetworkHeaders& h = Headers();
  auto table = DetailTable();
  // `h.*(r.heading)` picks the translated heading that the column's member pointer names.
  auto add = [&](std::span<const Column<NetworkACLRule>> rows) {
    for (const auto& r : rows) table->Add({h.*(r.heading), r.cell(rule)});
  };
  add(kRuleHead);
  // For example, a "tcp" rule with ports 22–22 gets Min Port 22 and Max Port 22. An "all" rule
  // gets neither pair, and any other protocol value gets the port pair.
  if (rule.Protocol == "icmp") {
    add(kRuleICMP);
  } else if (rule.Protocol != "all") {
    add(kRulePorts);
  }
  add(kRuleTail);
  table->Print();
}

}  // namespace corvel::plugin::commands::network

namespace corvel::plugin::commands::network {

CommandResult NetworkACLs::List(const Context& c) {
  // The tag and resource-group filters are read before the client is made, and the same values are
  // sent with every page request.
  const std::string tag = c.String("tag");
  const std::string group = c.String("resource-group");
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Listing network acls under account {{.AccountName}} as user {{.Username}}...",
                  Names()));
    // ListAll feeds each page's cursor back into ListWithFilter to fetch the next page, and prints
    // the result with the list columns.
    return ListAll<NetworkACL>(
        c, [&](const std::string& cursor) { return client.ListWithFilter(tag, group, cursor); },
        kACLColumns);
  });
}

CommandResult NetworkACLs::Get(const Context& c) {
  // Exactly one positional argument, the ACL id, is accepted; zero or more than one fails before
  // any client is made.
  if (c.NArg() != 1) return Fail(T("network acl id is required"));
  const std::string& id = c.Args()[0];
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Getting network acl {{.NetworkID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"NetworkID", id}})));
    return ShowOne(c, client.Get(id), [this](const NetworkACL& a) { print(a); });
  });
}

CommandResult NetworkACLs::Create(const Context& c) {
  if (c.NArg() != 1) return Fail(T("network acl name is required"));
  const std::string& name = c.Args()[0];
  models::PostNetworkAclsParamsBody body;
  body.Name = name;
  // The source ACL is set only when --source-acl is non-empty; otherwise the body leaves it unset.
  if (const std::string source = c.String("source-acl"); !source.empty()) {
    body.SourceNetworkACL = models::PostNetworkAclsParamsBodySourceNetworkACL{};
    body.SourceNetworkACL->ID = source;
  }
  // The resource group comes from the context's current target and is left out of the body when
  // its GUID is empty.
  if (const std::string group = context.CurrentResourceGroup().GUID; !group.empty()) {
    body.ResourceGroup = models::PostNetworkAclsParamsBodyResourceGroup{group};
  }
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Creating network acls {{.networkACLName}} in resource group {{.ResourceGroup}} "
                  "under account {{.AccountName}} as user {{.Username}}...",
                  NamesWithGroup({{"networkACLName", name}})));
    return ShowOne(c, client.Create(body), [this](const NetworkACL& a) { print(a); });
  });
}

CommandResult NetworkACLs::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("network acl id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  // The name is the only field this command updates, so an empty name fails before any request.
  if (name.empty()) return Fail(T("Please pass atleast one of the flags"));
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Updating Network ACL {{.NetworkACLID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"NetworkACLID", id}})));
    return ShowOne(c, client.Update(id, name), [this](const NetworkACL& a) { print(a); });
  });
}

CommandResult NetworkACLs::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("network acl id is required"));
  const std::string& id = c.Args()[0];
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    // Confirmation happens inside withClient, after the client is made. When the user does not
    // proceed, whatever ConfirmDelete decided is returned unchanged.
    auto confirmed = ConfirmDelete(
        c, T("This will delete network acl {{.NetworkACLID}} and cannot be undone. Continue?",
             {{"NetworkACLID", id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(
        T("Deleting network acl {{.NetworkACLID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          Names({{"NetworkACLID", EntityNameColor(id)}})));
    // A failed deletion returns its error before the success message. Success ends with
    // std::nullopt.
    if (auto deleted = client.Delete(id); !deleted) return FailGot(deleted.error());
    Deleted(T("Network acl {{.NetworkACLID}} is deleted.", {{"NetworkACLID", id}}));
    return std::nullopt;
  });
}

CommandResult NetworkACLs::ListRules(const Context& c) {
  if (c.NArg() != 1) return Fail(T("network acl id is required"));
  const std::string& id = c.Args()[0];
  // --direction lists the rules of one direction only; empty lists all.
  const std::string direction = platform::ToLower(c.String("direction"));
  if (!Allowed(kDirectionCheck, direction, true)) return Fail(T(kDirectionCheck.message));
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Getting rules of network acl {{.NetworkACLID}} under account {{.AccountName}} "
                  "as user {{.Username}}...",
                  Names({{"NetworkACLID", EntityNameColor(id)}})));
    // The direction is also sent to the server, and CollectPages gathers every page before
    // anything is printed.
    auto pages = CollectPages<NetworkACLRule>(
        [&](const std::string& cursor) { return client.ListRules(id, cursor, direction); });
    if (!pages) return FailGot(pages.error());
    // A rule of the other direction that the answer still holds is left out.
    models::NetworkACLRules rules;
    for (auto& page : *pages) {
      for (auto& rule : page) {
        // With a direction given, null entries and rules of the other direction are dropped. With
        // none, every entry is kept, nulls included, and OrderRules later skips the nulls.
        if (direction.empty() || (rule && IsIngress(*rule) == (direction == "ingress"))) {
          rules.push_back(std::move(rule));
        }
      }
    }
    // JSON output writes the filtered rules in received order, not in chain order.
    if (c.Bool("json")) {
      WriteList(rules);
    } else if (direction.empty()) {
      printRules(rules);
    } else {
      const OrderedRules ordered = OrderRules(rules);
      // The title is the lower-cased direction the user gave.
      printDirRules(direction, direction == "ingress" ? ordered.ingress : ordered.egress);
    }
    return std::nullopt;
  });
}

CommandResult NetworkACLs::GetRule(const Context& c) {
  if (c.NArg() != 2) return Fail(T("network acl id and rule id are required"));
  const std::string& acl_id = c.Args()[0];
  const std::string& rule_id = c.Args()[1];
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Getting rule {{.RuleID}} of network acl {{.NetworkACLID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"RuleID", EntityNameColor(rule_id)},
                         {"NetworkACLID", EntityNameColor(acl_id)}})));
    return ShowOne(c, client.GetRule(acl_id, rule_id),
                   [this](const NetworkACLRule& r) { printRule(r); });
  });
}

CommandResult NetworkACLs::CreateRule(const Context& c) {
  // The positional arguments are, in order: name, ACL id, action, direction, protocol, source and
  // destination.
  if (c.NArg() != 7) return Fail(T("Missing parameters, please check help"));
  const auto& args = c.Args();
  const std::string& name = args[0];
  const std::string& acl_id = args[1];
  const std::string action = platform::ToLower(args[2]);
  const std::string direction = platform::ToLower(args[3]);
  const std::string protocol = platform::ToLower(args[4]);
  const std::string& source = args[5];
  const std::string& destination = args[6];
  // Checked in the order action, direction, protocol, and only the first failing check's message
  // is reported.
  for (const auto& [check, value] : {std::pair{&kActionCheck, &action},
                                     {&kDirectionCheck, &direction},
                                     {&kProtocolCheck, &protocol}}) {
    if (!Allowed(*check, *value, false)) return Fail(T(check->message));
  }
  // ICMP options are read only for "icmp" and port options only for "tcp" or "udp". For "all", all
  // four stay -1 even if the flags were given.
  int64_t icmp_type = -1, icmp_code = -1, port_min = -1, port_max = -1;
  if (protocol == "icmp") {
    icmp_type = NumberOption(c, "icmp-type");
    icmp_code = NumberOption(c, "icmp-code");
  } else if (protocol == "tcp" || protocol == "udp") {
    port_min = NumberOption(c, "port-min");
    port_max = NumberOption(c, "port-max");
  }
  // Empty when --before-rule is not given.
  const std::string before = c.String("before-rule");
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(
        c,
        T("Adding rule {{.RuleID}} for network acl {{.NetworkACLID}} under account "
          "{{.AccountName}} as user {{.Username}}...",
          Names({{"RuleID", EntityNameColor(name)}, {"NetworkACLID", EntityNameColor(acl_id)}})));
    return ShowOne(c,
                   client.AddRule(acl_id, name, source, destination, direction, action, protocol,
                                  icmp_type, icmp_code, port_min, port_max, before),
                   [this](const NetworkACLRule& r) { printRule(r); });
  });
}

CommandResult NetworkACLs::SetRule(const Context& c) {
  if (c.NArg() != 2) return Fail(T("network acl id and rule id are required"));
  // Fails when no flag at all was given, before any value is checked.
  if (c.NumFlags() == 0) return Fail(T("Please provide a field to update"));
  const std::string& acl_id = c.Args()[0];
  const std::string& rule_id = c.Args()[1];
  const std::string direction = platform::ToLower(c.String("direction"));
  const std::string action = platform::ToLower(c.String("action"));
  const std::string protocol = platform::ToLower(c.String("protocol"));
  // Here direction is checked first, and empty values pass because an update may leave these
  // fields out.
  for (const auto& [check, value] : {std::pair{&kDirectionCheck, &direction},
                                     {&kActionCheck, &action},
                                     {&kProtocolCheck, &protocol}}) {
    if (!Allowed(*check, *value, true)) return Fail(T(check->message));
  }
  const std::string name = c.String("name");
  const std::string source = c.String("source");
  const std::string destination = c.String("dest");
  const std::string before = c.String("before-rule");
  // All four numbers are read whatever the protocol, unlike in CreateRule; each one not given is
  // -1.
  const int64_t icmp_type = NumberOption(c, "icmp-type");
  const int64_t icmp_code = NumberOption(c, "icmp-code");
  const int64_t port_min = NumberOption(c, "port-min");
  const int64_t port_max = NumberOption(c, "port-max");
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    Progress(c, T("Updating rule {{.RuleID}} of network acl {{.NetworkACLID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"RuleID", EntityNameColor(rule_id)},
                         {"NetworkACLID", EntityNameColor(acl_id)}})));
    // The ports come before the ICMP values here, and the code before the type, which is not the
    // order of the AddRule call. Keep this order matched to UpdateRule's parameters.
    return ShowOne(c,
                   client.UpdateRule(acl_id, rule_id, name, source, destination, direction, action,
                                     protocol, port_min, port_max, icmp_code, icmp_type, before),
                   [this](const NetworkACLRule& r) { printRule(r); });
  });
}

CommandResult NetworkACLs::DeleteRule(const Context& c) {
  if (c.NArg() != 2) return Fail(T("network acl id and rule id are required"));
  const std::string& acl_id = c.Args()[0];
  const std::string& rule_id = c.Args()[1];
  return withClient<NetworkAclClient>([&](NetworkAclClient& client) -> CommandResult {
    // As in Delete, confirmation comes after the client is made, and a refusal returns
    // ConfirmDelete's own result.
    auto confirmed =
        ConfirmDelete(c, T("This will delete rule {{.RuleID}} and cannot be undone. Continue?",
                           {{"RuleID", rule_id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(T(
        "Deleting rule {{.RuleID}} from network acl {{.NetworkACLID}} under account "
        "{{.AccountName}} as user {{.Username}}...",
        Names({{"RuleID", EntityNameColor(rule_id)}, {"NetworkACLID", EntityNameColor(acl_id)}})));
    if (auto deleted = client.DeleteRule(acl_id, rule_id); !deleted) {
      return FailGot(deleted.error());
    }
    Deleted(T("Rule {{.RuleID}} is deleted.", {{"RuleID", rule_id}}));
    return std::nullopt;
  });
}

}  // namespace corvel::plugin::commands::network
