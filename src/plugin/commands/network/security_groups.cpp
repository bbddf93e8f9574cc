// The security group commands and the group and rule printers.
#include "plugin/commands/network/security_groups.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

#include "clientlib/clients/network/security_group_client.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {

using clientlib::clients::network::RuleFields;
using clientlib::clients::network::SecurityGroupClient;
namespace models = api::models;
using i18n::T;
using models::SecurityGroup;
using models::SecurityGroupRule;
using sdk::terminal::EntityNameColor;
using Client = SecurityGroupClient;

namespace {

// These are the list columns. Rules and Nics show a count, not the entries themselves.
constexpr Column<SecurityGroup> kGroupColumns[] = {
    {&NetworkHeaders::ID, [](const SecurityGroup& g) { return g.ID; }},
    {&NetworkHeaders::Name, [](const SecurityGroup& g) { return g.Name; }},
    {&NetworkHeaders::Rules,
     [](const SecurityGroup& g) {
       // An empty rule list shows "-" rather than "0"; three rules show "3". The size is converted
       // to int64_t for Itoa.
       return g.Rules.empty() ? std::string("-") : utils::Itoa(int64_t(g.Rules.size()));
     }},
    {&NetworkHeaders::Nics,
     [](const SecurityGroup& g) {
       return g.NetworkInterfaces.empty() ? std::string("-")
                                          : utils::Itoa(int64_t(g.NetworkInterfaces.size()));
     }},
    {&NetworkHeaders::Created, [](const SecurityGroup& g) { return CreatedText(g.CreatedAt); }},
    {&NetworkHeaders::VPC, [](const SecurityGroup& g) { return utils::HumanizeID(g.Vpc, true); }},
    {&NetworkHeaders::ResourceGroup,
     [](const SecurityGroup& g) { return utils::HumanizeID(g.ResourceGroup, true); }},
    {&NetworkHeaders::Tags, [](const SecurityGroup& g) { return utils::HumanizeTags(g.Tags); }},
};

// The detail rows leave out the rule and interface counts, because print follows them with full
// rule and interface sections.
constexpr Column<SecurityGroup> kGroupDetailRows[] = {
    {&NetworkHeaders::ID, [](const SecurityGroup& g) { return g.ID; }},
    {&NetworkHeaders::Name, [](const SecurityGroup& g) { return g.Name; }},
    {&NetworkHeaders::Created, [](const SecurityGroup& g) { return CreatedText(g.CreatedAt); }},
    {&NetworkHeaders::VPC, [](const SecurityGroup& g) { return utils::HumanizeID(g.Vpc, false); }},
    {&NetworkHeaders::ResourceGroup,
     [](const SecurityGroup& g) { return utils::HumanizeID(g.ResourceGroup, false); }},
    {&NetworkHeaders::Tags, [](const SecurityGroup& g) { return utils::HumanizeTags(g.Tags); }},
};

// Each member interface gets one row with its id and its primary IPv4 address.
constexpr Column<models::SecurityGroupNetworkInterfacesItems> kMemberColumns[] = {
    {&NetworkHeaders::ID, [](const models::InterfaceReference& m) { return m.ID; }},
    {&NetworkHeaders::Address,
     [](const models::InterfaceReference& m) { return m.PrimaryIPV4Address; }},
};

// The protocol cell of the rule list: "icmp Type=8,Code=0", "tcp Ports:Min=22,Max=22".
std::string ProtocolSummary(const SecurityGroupRule& r) {
  // A rule without a protocol passes an empty string on to RuleProtocolCell.
  return RuleProtocolCell(r.Protocol.value_or(""), r.Type, r.Code, r.PortMin, r.PortMax);
}

// The remote cell: "-", the address, the CIDR block, or the group's name and id.
std::string RemoteSummary(const SecurityGroupRule& r, bool short_form) {
  // No remote gives "-". Otherwise the first non-empty field wins, in the order address, CIDR
  // block, then group. A remote with both an address and a block shows only the address.
  if (!r.Remote) return "-";
  if (!r.Remote->Address.empty()) return r.Remote->Address;
  if (!r.Remote->CidrBlock.empty()) return r.Remote->CidrBlock;
  // A group remote shows its name and id, short in the list and long in the detail view.
  return utils::HumanizeIDHelper(r.Remote->ID, r.Remote->Name, short_form);
}

constexpr Column<SecurityGroupRule> kRuleColumns[] = {
    {&NetworkHeaders::ID, [](const SecurityGroupRule& r) { return r.ID; }},
    {&NetworkHeaders::Direction, [](const SecurityGroupRule& r) { return r.Direction; }},
    {&NetworkHeaders::IPVersion, [](const SecurityGroupRule& r) { return OrDash(r.IPVersion); }},
    {&NetworkHeaders::Protocol, ProtocolSummary},
    {&NetworkHeaders::Remote, [](const SecurityGroupRule& r) { return RemoteSummary(r, true); }},
};

// printRule builds the detail view from four pieces: this head, then either kRuleICMP or
// kRulePorts depending on the protocol, then kRuleTail. The IP version here is shown raw, without
// the dash the list uses.
constexpr Column<SecurityGroupRule> kRuleHead[] = {
    {&NetworkHeaders::ID, [](const SecurityGroupRule& r) { return r.ID; }},
    {&NetworkHeaders::Direction, [](const SecurityGroupRule& r) { return r.Direction; }},
    {&NetworkHeaders::IPVersion, [](const SecurityGroupRule& r) { return r.IPVersion; }},
    {&NetworkHeaders::Protocol, [](const SecurityGroupRule& r) { return r.Protocol.value_or(""); }},
};
constexpr Column<SecurityGroupRule> kRuleICMP[] = {
    {&NetworkHeaders::ICMPType, [](const SecurityGroupRule& r) { return utils::PItoA(r.Type); }},
    {&NetworkHeaders::ICMPCode, [](const SecurityGroupRule& r) { return utils::PItoA(r.Code); }},
};
constexpr Column<SecurityGroupRule> kRulePorts[] = {
    {&NetworkHeaders::MinPort, [](const SecurityGroupRule& r) { return utils::PItoA(r.PortMin); }},
    {&NetworkHeaders::MaxPort, [](const SecurityGroupRule& r) { return utils::PItoA(r.PortMax); }},
};
constexpr Column<SecurityGroupRule> kRuleTail[] = {
    {&NetworkHeaders::Remote, [](const SecurityGroupRule& r) { return RemoteSummary(r, false); }},
};

std::string Lower(std::string text) {
  // Each char goes through unsigned char, because std::tolower is undefined for negative values
  // other than EOF. The text is taken by value and returned lowercased.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Whether `text` is an IPv4 or IPv6 address; `bits` gets its width.
bool IsAddress(const std::string& text, int* bits) {
  // The 16 bytes hold an IPv6 address, the larger of the two forms. inet_pton returns 1 only when
  // the whole text parses as that family.
  unsigned char buffer[16];
  if (inet_pton(AF_INET, text.c_str(), buffer) == 1) {
    *bits = 32;
    return true;
  }
  // IPv4 is tried first. Text that parses as neither family returns false and leaves `*bits`
  // unchanged.
  if (inet_pton(AF_INET6, text.c_str(), buffer) == 1) {
    *bits = 128;
    return true;
  }
  return false;
}

}  // namespace

RemoteKind ClassifyRemote(const std::string& text) {
  if (text.empty()) return RemoteKind::kNone;
  int bits = 0;
  if (auto slash = text.find('/'); slash != std::string::npos) {
    const std::string prefix = text.substr(slash + 1);
    // The emptiness, length and digit checks short-circuit ahead of std::stoi, so stoi never sees
    // empty or non-digit text and never gets more than three digits.
    if (IsAddress(text.substr(0, slash), &bits) && !prefix.empty() && prefix.size() <= 3 &&
        std::all_of(prefix.begin(), prefix.end(),
                    [](unsigned char c) { return std::isdigit(c) != 0; }) &&
        std::stoi(prefix) <= bits) {
      return RemoteKind::kCidrBlock;
    }
    return RemoteKind::kGroupID;
  }
  // Without a slash the text is either a bare address or, failing that, a group id.
  return IsAddress(text, &bits) ? RemoteKind::kAddress : RemoteKind::kGroupID;
}

// Groups.

void SecurityGroups::print(const SecurityGroup& group) {
  // The attribute rows come first. The rules section and the interfaces section each follow only
  // when non-empty.
  PrintDetail<SecurityGroup>(group, kGroupDetailRows);
  const NetworkHeaders& h = Headers();
  // The section heading is a one-row detail table whose value cell is empty.
  auto section = [&](const std::string& label) {
    auto table = DetailTable();
    table->Add({label, ""});
    table->Print();
  };
  if (!group.Rules.empty()) {
    section(h.Rules);
    printRules(group.Rules);
  }
  if (!group.NetworkInterfaces.empty()) {
    section(h.Nics);
    PrintList<models::SecurityGroupNetworkInterfacesItems>(group.NetworkInterfaces, kMemberColumns);
  }
}

CommandResult SecurityGroups::List(const Context& c) {
  // The filters are read before withClient and captured by reference into the page lambda. List
  // does not check positional arguments.
  const std::string tag = c.String("tag");
  const std::string resource_group = c.String("resource-group");
  const std::string vpc = c.String("vpc");
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Listing security group under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names()));
    return ListAll<SecurityGroup>(
        c,
        [&](const std::string& cursor) {
          // The client takes tag, vpc, resource_group, which is not the order the flags were read
          // in.
          return client.ListWithFilter(tag, vpc, resource_group, cursor);
        },
        kGroupColumns);
  });
}

CommandResult SecurityGroups::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("security group id is required"));
  const std::string& id = c.Args()[0];
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Getting security group {{.SecurityGroupID}} under account {{.AccountName}} "
                  "as user {{.Username}}...",
                  Names({{"SecurityGroupID", id}})));
    return ShowOne(c, client.Get(id), [this](const SecurityGroup& g) { print(g); });
  });
}

CommandResult SecurityGroups::Create(const Context& c) {
  // The command needs two positional arguments: the group name, then the VPC id.
  if (c.NArg() != 2) return Fail(T("Missing parameters, please check help"));
  const std::string& name = c.Args()[0];
  models::PostSecurityGroupsParamsBody body;
  body.Name = name;
  // emplace creates the VPC reference and sets its id in one step.
  body.Vpc.emplace().ID = c.Args()[1];
  // A resource group is attached only when one is targeted (non-empty GUID). Otherwise the body
  // carries none.
  if (auto group = context.CurrentResourceGroup(); !group.GUID.empty()) {
    body.ResourceGroup.emplace().ID = group.GUID;
  }
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Creating Security Group {{.SecurityGroupName}} in resource group "
                  "{{.ResourceGroup}} under account {{.AccountName}} as user {{.Username}}...",
                  NamesWithGroup({{"SecurityGroupName", name}})));
    return ShowOne(c, client.Create(body), [this](const SecurityGroup& g) { print(g); });
  });
}

CommandResult SecurityGroups::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("security group id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  // --name is the only updatable field, so an empty name means no flag was given.
  if (name.empty()) return Fail(T("Please pass atleast one of the flags"));
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Updating security group {{.SecurityGroupID}} under account {{.AccountName}} "
                  "as user {{.Username}}...",
                  Names({{"SecurityGroupID", id}})));
    return ShowOne(c, client.Update(id, name), [this](const SecurityGroup& g) { print(g); });
  });
}

CommandResult SecurityGroups::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("security group id is required"));
  const std::string& id = c.Args()[0];
  // The lambda's return type is spelled out because its returns differ in type (the confirmation's
  // result, FailGot, std::nullopt) and must all convert to CommandResult.
  return withClient<Client>([&](Client& client) -> CommandResult {
    auto confirmed = ConfirmDelete(
        c, T("This will delete security group {{.SecurityGroupID}} and cannot be undone. "
             "Continue?",
             {{"SecurityGroupID", id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(
        T("Deleting security group {{.SecurityGroupID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          Names({{"SecurityGroupID", EntityNameColor(id)}})));
    if (auto deleted = client.Delete(id); !deleted) return FailGot(deleted.error());
    Deleted(T("Security group {{.SecurityGroupID}} is deleted.", {{"SecurityGroupID", id}}));
    return std::nullopt;
  });
}

// Rules.

void SecurityGroups::printRules(const models::SecurityGroupRules& rules) {
  // Both the rules command and the group detail view use this list printer.
  PrintList<SecurityGroupRule>(rules, kRuleColumns);
}

void SecurityGroups::printRule(const SecurityGroupRule& rule) {
  const NetworkHeaders& h = Headers();
  auto table = DetailTable();
  auto add = [&](std::span<const Column<SecurityGroupRule>> rows) {
    // `h.*(r.heading)` uses a pointer to member to pick this row's heading string out of the
    // headers object.
    for (const auto& r : rows) table->Add({h.*(r.heading), r.cell(rule)});
  };
  add(kRuleHead);
  const std::string protocol = rule.Protocol.value_or("");
  // "icmp" adds type and code rows and "all" adds neither. Every other protocol, including an
  // empty one, adds the port rows.
  if (protocol == "icmp") {
    add(kRuleICMP);
  } else if (protocol != "all") {
    add(kRulePorts);
  }
  add(kRuleTail);
  table->Print();
}

CommandResult SecurityGroups::ListRules(const Context& c) {
  if (c.NArg() != 1) return Fail(T("security group id is required"));
  const std::string& id = c.Args()[0];
  return withClient<Client>([&](Client& client) -> CommandResult {
    Progress(c, T("Listing rules of security group {{.SecurityGroupID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"SecurityGroupID", EntityNameColor(id)}})));
    // The rules are printed here directly rather than through ShowOne: as JSON with --json, or
    // else as the list table.
    auto rules = client.ListRules(id);
    if (!rules) return FailGot(rules.error());
    if (c.Bool("json")) {
      utils::WriteJSON(*rules, ui);  // as the answer held it: null for none, [] for empty
    } else {
      printRules(*rules);
    }
    return std::nullopt;
  });
}

CommandResult SecurityGroups::GetRule(const Context& c) {
  if (c.NArg() != 2) return Fail(T("security group id and rule id are required"));
  const std::string& group_id = c.Args()[0];
  const std::string& rule_id = c.Args()[1];
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Getting rule {{.RuleID}} of security group  {{.SecurityGroupRuleID}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  Names({{"RuleID", rule_id}, {"SecurityGroupRuleID", group_id}})));
    return ShowOne(c, client.GetRule(group_id, rule_id),
                   [this](const SecurityGroupRule& r) { printRule(r); });
  });
}

CommandResult SecurityGroups::CreateRule(const Context& c) {
  // The command needs exactly three positional arguments: group id, direction and protocol.
  if (c.NArg() != 3) return Fail(T("Required parameters missing, please see help"));
  const std::string& group_id = c.Args()[0];
  RuleFields rule;
  // The direction is lowercased before it is checked, so "Ingress" is accepted as "ingress".
  rule.direction = Lower(c.Args()[1]);
  if (rule.direction != "ingress" && rule.direction != "egress") {
    return Fail(T("Invalid direction. valid values are ingress|egress"));
  }
  // The IP version is always "ipv4"; no flag sets it.
  rule.ip_version = "ipv4";
  rule.protocol = Lower(c.Args()[2]);
  if (rule.protocol != "all" && rule.protocol != "icmp" && rule.protocol != "tcp" &&
      rule.protocol != "udp") {
    return Fail(T("Invalid protocol. valid values are all|icmp|tcp|udp"));
  }
  const std::string remote = c.String("remote");
  // The --remote text sets at most one remote field. An empty remote sets none.
  switch (ClassifyRemote(remote)) {
    case RemoteKind::kNone:
      break;
    case RemoteKind::kCidrBlock:
      rule.remote_cidr_block = remote;
      break;
    case RemoteKind::kAddress:
      rule.remote_address = remote;
      break;
    case RemoteKind::kGroupID:
      rule.remote_group_id = remote;
      break;
  }
  // A flag that was not given becomes -1, which keeps it apart from an explicit 0.
  auto number = [&](const char* flag) { return c.IsSet(flag) ? c.Int(flag) : int64_t{-1}; };
  // ICMP reads only the type and code flags, TCP and UDP read only the port flags, and "all" reads
  // none. A flag meant for another protocol is silently ignored.
  if (rule.protocol == "icmp") {
    rule.icmp_type = number("icmp-type");
    rule.icmp_code = number("icmp-code");
  } else if (rule.protocol != "all") {
    rule.port_min = number("port-min");
    rule.port_max = number("port-max");
  }
  // All validation happens before withClient, so bad input fails without creating a client.
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Creating rule for security group {{.SecurityGroupID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"SecurityGroupID", group_id}})));
    return ShowOne(c, client.AddRule(group_id, rule),
                   [this](const SecurityGroupRule& r) { printRule(r); });
  });
}

CommandResult SecurityGroups::DeleteRule(const Context& c) {
  if (c.NArg() != 2) return Fail(T("security group id and rule id are required"));
  const std::string& group_id = c.Args()[0];
  const std::string& rule_id = c.Args()[1];
  return withClient<Client>([&](Client& client) -> CommandResult {
    // The prompt names only the rule, not its group.
    auto confirmed = ConfirmDelete(
        c, T("This will delete security group rule {{.SecurityGroupRuleID}} and cannot be "
             "undone. Continue?",
             {{"SecurityGroupRuleID", rule_id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(
        T("Deleting rule {{.RuleID}} from security group  {{.SecurityGroupID}} under account "
          "{{.AccountName}} as user {{.Username}}...",
          Names({{"RuleID", rule_id}, {"SecurityGroupID", group_id}})));
    // Deleting takes both ids, and a failure skips the "deleted" line.
    if (auto deleted = client.DeleteRule(group_id, rule_id); !deleted) {
      return FailGot(deleted.error());
    }
    Deleted(T("Rule {{.SecurityGroupRuleID}} is deleted.", {{"SecurityGroupRuleID", rule_id}}));
    return std::nullopt;
  });
}

// Member interfaces.

CommandResult SecurityGroups::ListNics(const Context& c) {
  if (c.NArg() != 1) return Fail(T("security group id is required"));
  const std::string& id = c.Args()[0];
  // Like ListRules, this prints the interfaces directly: as JSON with --json, or else with the
  // interface table.
  return withClient<Client>([&](Client& client) -> CommandResult {
    Progress(c, T("Listing network interfaces of security group {{.SecurityGroupID}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  Names({{"SecurityGroupID", EntityNameColor(id)}})));
    auto nics = client.ListNetworkInterfaces(id);
    if (!nics) return FailGot(nics.error());
    if (c.Bool("json")) {
      utils::WriteJSON(*nics, ui);  // as the answer held it: null for none, [] for empty
    } else {
      PrintInterfaces(*nics);
    }
    return std::nullopt;
  });
}

CommandResult SecurityGroups::GetNic(const Context& c) {
  if (c.NArg() != 2) return Fail(T("security group id and interface id are required"));
  const std::string& group_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Getting network interface {{.SecurityGroupInterfaceID}} of security group "
                  "{{.SecurityGroupID}} under account {{.AccountName}} as user {{.Username}}...",
                  Names({{"SecurityGroupInterfaceID", EntityNameColor(nic_id)},
                         {"SecurityGroupID", EntityNameColor(group_id)}})));
    // A single interface is looked up through its group by both ids and printed with
    // PrintInterface.
    return ShowOne(c, client.GetNetworkInterface(group_id, nic_id),
                   [this](const models::InstanceNetworkInterface& n) { PrintInterface(n); });
  });
}

CommandResult SecurityGroups::CreateNic(const Context& c) {
  if (c.NArg() != 2) return Fail(T("security group id and interface id are required"));
  const std::string& group_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  return withClient<Client>([&](Client& client) {
    Progress(c, T("Creating Network Interface {{.SecurityGroupInterfaceID}} for PublicGateway "
                  "{{.PublicGatewayID}} under account {{.AccountName}} as user {{.Username}}...",
                  Names({{"SecurityGroupInterfaceID", nic_id}, {"PublicGatewayID", group_id}})));
    // AddNetworkInterface sends the group id and the interface id, and the returned interface is
    // printed with PrintInterface.
    return ShowOne(c, client.AddNetworkInterface(group_id, nic_id),
                   [this](const models::InstanceNetworkInterface& n) { PrintInterface(n); });
  });
}

CommandResult SecurityGroups::DeleteNic(const Context& c) {
  if (c.NArg() != 2) return Fail(T("security group id and interface id are required"));
  const std::string& group_id = c.Args()[0];
  const std::string& nic_id = c.Args()[1];
  return withClient<Client>([&](Client& client) -> CommandResult {
    // The prompt names only the interface. A declined prompt returns before any request.
    auto confirmed = ConfirmDelete(
        c, T("This will delete network interface {{.SecurityGroupInterfaceID}} and cannot be "
             "undone. Continue?",
             {{"SecurityGroupInterfaceID", nic_id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(
        T("Deleting interfaceid {{.SecurityGroupInterfaceID}} from security group  "
          "{{.SecurityGroupID}} under account {{.AccountName}} as user {{.Username}}...",
          Names({{"SecurityGroupInterfaceID", nic_id}, {"SecurityGroupID", group_id}})));
    // The request carries both ids. A failure returns the client's error before the "deleted"
    // line.
    if (auto deleted = client.DeleteNetworkInterface(group_id, nic_id); !deleted) {
      return FailGot(deleted.error());
    }
    Deleted(T("Network Interface {{.SecurityGroupInterfaceID}} is deleted.",
              {{"SecurityGroupInterfaceID", nic_id}}));
    return std::nullopt;
  });
}

}  // namespace corvel::plugin::commands::network
