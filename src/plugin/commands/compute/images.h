// The image commands: the image list with its tag and visibility filters, and
// one image.
#pragma once

#include "api/models/image.h"
#include "plugin/commands/compute/handler.h"

namespace corvel::plugin::commands::compute {

class Images : public ComputeHandler {
 public:
  using ComputeHandler::ComputeHandler;

  CommandResult List(const Context& command_line);  // images
  CommandResult Get(const Context& command_line);   // image IMAGE_ID

  // The image detail view.
  void print(const api::models::Image& image);
};

}  // namespace corvel::plugin::commands::compute
