// The network ACL handler family: for now its printers, which the VPC
// commands use for the ACL that becomes a VPC's default.
#pragma once

#include <string_view>

#include "api/models/network.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

class NetworkACLs : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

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

// The display order of an ACL's rules: each rule in the order received is
// placed once, right ahead of the last-placed rule its `before` names, or at
// the end when none does. Absent entries are left out.
std::vector<const api::models::NetworkACLRule*> OrderRules(
    const api::models::NetworkACLRules& rules);

}  // namespace corvel::plugin::commands::network
