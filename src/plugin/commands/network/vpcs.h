// The VPC commands, with the address-prefix handlers that no command line reaches.
#pragma once

#include "api/models/network.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

class Vpcs : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  CommandResult List(const Context& command_line);    // vpcs
  CommandResult Get(const Context& command_line);     // vpc VPC_ID
  CommandResult Create(const Context& command_line);  // vpc-create VPC_NAME
  CommandResult Delete(const Context& command_line);  // vpc-delete VPC_ID
  CommandResult Set(const Context& command_line);     // vpc-update VPC_ID
  // vpc-default-network-acl-set VPC_ID NETWORK_ACL_ID
  CommandResult SetDefaultACL(const Context& command_line);

  // Not registered: vpc-address-prefixes VPC_ID lists the prefixes with
  // --json only; the other four do nothing.
  CommandResult ListAddressPrefixes(const Context& command_line);
  CommandResult GetAddressPrefix(const Context& command_line);
  CommandResult CreateAddressPrefix(const Context& command_line);
  CommandResult SetAddressPrefix(const Context& command_line);
  CommandResult DeleteAddressPrefix(const Context& command_line);

  // The VPC detail view.
  void print(const api::models::Vpc& vpc);
};

}  // namespace corvel::plugin::commands::network
