// The cell texts that the compute printers share.
#include "plugin/commands/compute/handler.h"

#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

std::string ShortID(const std::optional<api::models::ResourceReference>& reference) {
  return utils::HumanizeID(reference, true);
}

std::string LongID(const std::optional<api::models::ResourceReference>& reference) {
  return utils::HumanizeID(reference, false);
}

}  // namespace corvel::plugin::commands::compute
