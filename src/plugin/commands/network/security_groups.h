// The security group commands: groups, their rules and their member interfaces.
#pragma once

#include "api/models/security_group.h"
#include "plugin/commands/network/interface_printers.h"

namespace corvel::plugin::commands::network {

class SecurityGroups : public InterfacePrinters {
 public:
  using InterfacePrinters::InterfacePrinters;

  CommandResult List(const Context& command_line);    // security-groups
  CommandResult Get(const Context& command_line);     // security-group GROUP_ID
  CommandResult Create(const Context& command_line);  // security-group-create GROUP_NAME VPC_ID
  CommandResult Set(const Context& command_line);     // security-group-update GROUP_ID
  CommandResult Delete(const Context& command_line);  // security-group-delete GROUP_ID

  CommandResult ListRules(const Context& command_line);  // security-group-rules GROUP_ID
  CommandResult GetRule(const Context& command_line);    // security-group-rule GROUP_ID RULE_ID
  // security-group-rule-add GROUP_ID DIRECTION PROTOCOL
  CommandResult CreateRule(const Context& command_line);
  // security-group-rule-delete GROUP_ID RULE_ID
  CommandResult DeleteRule(const Context& command_line);

  // security-group-network-interfaces GROUP_ID
  CommandResult ListNics(const Context& command_line);
  // security-group-network-interface GROUP_ID NIC_ID
  CommandResult GetNic(const Context& command_line);
  // security-group-network-interface-add GROUP_ID NIC_ID
  CommandResult CreateNic(const Context& command_line);
  // security-group-network-interface-remove GROUP_ID NIC_ID
  CommandResult DeleteNic(const Context& command_line);

  // The group detail: attributes, then its rules and its member interfaces
  // when it has any.
  void print(const api::models::SecurityGroup& group);
  // The rule list table.
  void printRules(const api::models::SecurityGroupRules& rules);
  // The rule detail view.
  void printRule(const api::models::SecurityGroupRule& rule);
};

// Where the text of --remote goes, first match wins: nothing (empty), a CIDR
// block (an IPv4 or IPv6 address with a prefix length), an address, or else
// a security group id.
enum class RemoteKind { kNone, kCidrBlock, kAddress, kGroupID };
RemoteKind ClassifyRemote(const std::string& text);

}  // namespace corvel::plugin::commands::network
