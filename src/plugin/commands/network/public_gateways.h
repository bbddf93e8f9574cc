// The public gateway commands.
#pragma once

#include "api/models/public_gateway.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

class Publicgateways : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  CommandResult List(const Context& command_line);    // public-gateways
  CommandResult Get(const Context& command_line);     // public-gateway GATEWAY_ID
  CommandResult Create(const Context& command_line);  // public-gateway-create NAME VPC_ID ZONE
  CommandResult Delete(const Context& command_line);  // public-gateway-delete GATEWAY_ID
  CommandResult Set(const Context& command_line);     // public-gateway-update GATEWAY_ID

  // The gateway detail view.
  void print(const api::models::PublicGateway& gateway);
};

}  // namespace corvel::plugin::commands::network
