// The flavor commands. The catalogue declares them but does not register
// them: only the dispatch table reaches these handlers.
#pragma once

#include "api/models/flavor.h"
#include "plugin/commands/compute/handler.h"

namespace corvel::plugin::commands::compute {

class Flavors : public ComputeHandler {
 public:
  using ComputeHandler::ComputeHandler;

  CommandResult List(const Context& command_line);  // flavors
  CommandResult Get(const Context& command_line);   // flavor-get FLAVOR_NAME

  // The flavor detail view.
  void print(const api::models::Flavor& flavor);
};

}  // namespace corvel::plugin::commands::compute
