// The zone commands: the zones of a region and one zone, over the API session.
#pragma once

#include "api/models/geography.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::geography {

using network::CommandResult;
using network::Context;
using network::PluginContext;
using network::UI;

class Zones : public network::NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  CommandResult List(const Context& command_line);  // zones REGION_NAME
  CommandResult Get(const Context& command_line);   // zone REGION_NAME ZONE_NAME

  // The zone detail view.
  void print(const api::models::Zone& zone);
};

}  // namespace corvel::plugin::commands::geography
