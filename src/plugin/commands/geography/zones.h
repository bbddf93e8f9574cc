// The zone commands: the zones of a region and one zone, over the API session.
#pragma once

#include "api/models/geography.h"
#include "plugin/commands/geography/handler.h"

namespace corvel::plugin::commands::geography {

class Zones : public GeographyHandler {
 public:
  using GeographyHandler::GeographyHandler;

  CommandResult List(const Context& command_line);  // zones REGION_NAME
  CommandResult Get(const Context& command_line);   // zone REGION_NAME ZONE_NAME

  // The zone detail view.
  void print(const api::models::Zone& zone);
};

}  // namespace corvel::plugin::commands::geography
