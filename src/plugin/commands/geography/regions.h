// The region commands: the regions and one region, through the regions client.
#pragma once

#include "client/geography/client.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::geography {

class Regions : public network::NetworkHandler {
 public:
  // A handler holding a regions client against the API endpoint's "/v1",
  // which makes a new HTTP client for every request.
  Regions(network::UI& ui, network::PluginContext& context);
  Regions(network::UI& ui, network::PluginContext& context, client::geography::Client client)
      : NetworkHandler(ui, context), client(std::move(client)) {}

  network::CommandResult List(const network::Context& command_line);  // regions
  network::CommandResult Get(const network::Context& command_line);   // region REGION_NAME

  client::geography::Client client;
};

Regions NewRegions(network::UI& ui, network::PluginContext& context);

}  // namespace corvel::plugin::commands::geography
