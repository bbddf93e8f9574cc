// The network ACL printers.
#include "plugin/commands/network/network_acls.h"

#include <list>

#include "plugin/utils/display.h"

namespace corvel::plugin::commands::network {

namespace models = api::models;
using models::NetworkACL;
using models::NetworkACLRule;

namespace {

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
  const NetworkHeaders& h = Headers();
  std::string cell = r.Protocol;
  if (r.Protocol == "all") return cell;
  const bool icmp = r.Protocol == "icmp";
  const auto& first = icmp ? r.Type : r.PortMin;
  const auto& second = icmp ? r.Code : r.PortMax;
  if (first) cell += " " + (icmp ? h.Type : h.Ports + h.Min) + "=" + utils::Itoa(*first);
  if (second) cell += "," + (icmp ? h.Code : h.Max) + "=" + utils::Itoa(*second);
  return cell;
}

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
constexpr Column<NetworkACLRule> kRuleICMP[] = {
    {&NetworkHeaders::ICMPType, [](const NetworkACLRule& r) { return utils::PItoA(r.Type); }},
    {&NetworkHeaders::ICMPCode, [](const NetworkACLRule& r) { return utils::PItoA(r.Code); }},
};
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

}  // namespace

std::vector<const NetworkACLRule*> OrderRules(const models::NetworkACLRules& rules) {
  std::list<const NetworkACLRule*> sequence;
  for (const auto& entry : rules) {
    if (!entry) continue;
    const NetworkACLRule* rule = &*entry;
    auto place = sequence.end();
    if (rule->Before) {
      for (auto it = sequence.end(); it != sequence.begin();) {
        --it;
        if ((*it)->ID == rule->Before->ID) {
          place = it;
          break;
        }
      }
    }
    sequence.insert(place, rule);
  }
  return {sequence.begin(), sequence.end()};
}

void NetworkACLs::print(const NetworkACL& acl) {
  PrintDetail<NetworkACL>(acl, kACLDetailRows);
  const NetworkHeaders& h = Headers();
  if (!acl.Rules.empty()) {
    auto section = DetailTable();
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
  std::vector<const NetworkACLRule*> ingress;
  std::vector<const NetworkACLRule*> egress;
  for (const auto* rule : OrderRules(rules)) {
    (rule->Direction == "ingress" ? ingress : egress).push_back(rule);
  }
  printDirRules("ingress", ingress);
  printDirRules("egress", egress);
}

void NetworkACLs::printDirRules(std::string_view title,
                                const std::vector<const NetworkACLRule*>& rules) {
  ui.Say("");
  ui.Say(title);
  PrintList<NetworkACLRule>(rules, kRuleColumns);
}

void NetworkACLs::printRule(const NetworkACLRule& rule) {
  const NetworkHeaders& h = Headers();
  auto table = DetailTable();
  auto add = [&](std::span<const Column<NetworkACLRule>> rows) {
    for (const auto& r : rows) table->Add({h.*(r.heading), r.cell(rule)});
  };
  add(kRuleHead);
  if (rule.Protocol == "icmp") {
    add(kRuleICMP);
  } else if (rule.Protocol != "all") {
    add(kRulePorts);
  }
  add(kRuleTail);
  table->Print();
}

}  // namespace corvel::plugin::commands::network
