// The region commands: the regions and one region, through the regions client.
#pragma once

#include "client/geography/client.h"
#include "plugin/commands/geography/handler.h"

namespace corvel::plugin::commands::geography {

class Regions : public GeographyHandler {
 public:
  // A handler holding a regions client against the API endpoint's "/v1",
  // which makes a new HTTP client for every request.
  Regions(UI& ui, PluginContext& context);
  Regions(UI& ui, PluginContext& context, client::geography::Client client)
      : GeographyHandler(ui, context), client(std::move(client)) {}

  CommandResult List(const Context& command_line);  // regions
  CommandResult Get(const Context& command_line);   // region REGION_NAME

  client::geography::Client client;
};

Regions NewRegions(UI& ui, PluginContext& context);

}  // namespace corvel::plugin::commands::geography
