// The network ACL commands and the rule commands of an ACL, with their
// printers (the VPC commands print the ACL that becomes a VPC's default).
#pragma once

#include <string_view>
#include <vector>

#include "api/models/network.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

class NetworkACLs : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  CommandResult List(const Context& command_line);    // network-acls
  CommandResult Get(const Context& command_line);     // network-acl ACL_ID
  CommandResult Create(const Context& command_line);  // network-acl-create ACL_NAME
  CommandResult Set(const Context& command_line);     // network-acl-update ACL_ID
  CommandResult Delete(const Context& command_line);  // network-acl-delete ACL_ID

  CommandResult ListRules(const Context& command_line);  // network-acl-rules ACL_ID
  CommandResult GetRule(const Context& command_line);    // network-acl-rule ACL_ID RULE_ID
  // network-acl-rule-add RULE_NAME ACL_ID ACTION DIRECTION PROTOCOL SOURCE DEST
  CommandResult CreateRule(const Context& command_line);
  CommandResult SetRule(const Context& command_line);     // network-acl-rule-update ACL_ID RULE_ID
  CommandResult DeleteRule(const Context& command_line);  // network-acl-rule-delete ACL_ID RULE_ID

  // The ACL detail view: attributes, then its rules and its subnets when it has any.
  void print(const api::models::NetworkACL& acl);
  // The subnet table of the detail view.
  void printSubnets(const api::models::NetworkACLSubnets& subnets);
  // The rules ordered by their `before` links, as an ingress and an egress table.
  void printRules(const api::models::NetworkACLRules& rules);
  // One direction's table under an empty line and its title.
  void printDirRules(std::string_view title,
                     const std::vector<const api::models::NetworkACLRule*>& rules);
  // The rule detail view.
  void printRule(const api::models::NetworkACLRule& rule);
};

// Whether a rule shows in the ingress table (its direction is exactly
// "ingress"); every other rule shows in the egress table.
bool IsIngress(const api::models::NetworkACLRule& rule);

// The rules of an ACL split by direction, each direction in the order in
// which the API applies its rules.
struct OrderedRules {
  std::vector<const api::models::NetworkACLRule*> ingress;
  std::vector<const api::models::NetworkACLRule*> egress;
};

// Follows each direction's `before` links to their end: a rule that names
// another in `before` comes ahead of it, however the answer ordered them;
// where the links do not decide, the order received holds. A loop is broken
// at the earliest-received rule on it; a link to the rule itself, to a rule
// not in the list or to a rule of the other direction is ignored. Every
// rule is placed exactly once; absent entries are left out.
OrderedRules OrderRules(const api::models::NetworkACLRules& rules);

}  // namespace corvel::plugin::commands::network
