// The geography family of the handler frame: the frame with the geography
// header table, lists read page by page to the end and progress values as given.
#pragma once

#include "plugin/commands/frame/handler.h"
#include "plugin/commands/geography/headers.h"

namespace corvel::plugin::commands::geography {

using frame::CommandResult;
using frame::Context;
using frame::PluginContext;
using frame::UI;

struct GeographyFamily {
  using Headings = GeographyHeaders;
  static const Headings& Table() { return Headers(); }
  static constexpr frame::Paging kPaging = frame::Paging::kAllPages;
  static constexpr frame::ProgressValues kValues = frame::ProgressValues::kAsGiven;
};

// The base of the region and zone handler values.
using GeographyHandler = frame::FamilyHandler<GeographyFamily>;

}  // namespace corvel::plugin::commands::geography
