// The subnet commands.
#pragma once

#include "api/models/network.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

class Subnets : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  CommandResult List(const Context& command_line);    // subnets
  CommandResult Get(const Context& command_line);     // subnet SUBNET_ID
  CommandResult Create(const Context& command_line);  // subnet-create SUBNET_NAME VPC_ID ZONE_NAME
  CommandResult Delete(const Context& command_line);  // subnet-delete SUBNET_ID
  CommandResult Set(const Context& command_line);     // subnet-update SUBNET_ID
  // subnet-public-gateway-attach SUBNET_ID GATEWAY_ID
  CommandResult SetPubGW(const Context& command_line);
  // subnet-network-acl-attach SUBNET_ID NETWORK_ACL_ID
  CommandResult SetACL(const Context& command_line);
  // The two detach commands always refuse.
  CommandResult ClearPubGW(const Context& command_line);
  CommandResult ClearACL(const Context& command_line);

  // The subnet detail view.
  void print(const api::models::Subnet& subnet);

 private:
  // What an update sends: each part only when not empty.
  struct Change {
    std::string id;
    std::string name;
    std::string network_acl_id;
    std::string public_gateway_id;
  };
  // The update road after the checks: client, progress line, call, output.
  CommandResult update(const Context& command_line, const Change& change,
                       const std::string& progress);
};

}  // namespace corvel::plugin::commands::network
