// The compute family of the handler frame: the frame with the compute header
// table, lists read page by page to the end and every progress value in the
// entity-name colour. The instance, image, key and flavor handler values
// derive from it; the cell texts their printers share are here too.
#pragma once

#include <optional>
#include <string>

#include "api/models/common.h"
#include "plugin/commands/compute/headers.h"
#include "plugin/commands/frame/handler.h"

namespace corvel::plugin::commands::compute {

using frame::Call;
using frame::ClientOrExit;
using frame::Confirmation;
using frame::ConfirmKind;
using frame::Context;
using frame::CreatedText;
using frame::OrDash;
using frame::PageFetch;
using frame::PluginContext;
using frame::UI;
using utils::CommandResult;
using utils::ExitError;

struct ComputeFamily {
  using Headings = ComputeHeaders;
  static const Headings& Table() { return Headers(); }
  static constexpr frame::Paging kPaging = frame::Paging::kAllPages;
  static constexpr frame::ProgressValues kValues = frame::ProgressValues::kColoured;
};

// The base of the compute handler values (`Instances`, `Images`, `Keys`,
// `Flavors`).
using ComputeHandler = frame::FamilyHandler<ComputeFamily>;

// One column of a compute list table or one row of a compute detail table.
template <class T>
using Column = frame::Column<ComputeHeaders, T>;

// A reference as its name and the first eight characters of its id
// ("name(12345678-.)"), "-" when absent: the form of list cells.
std::string ShortID(const std::optional<api::models::ResourceReference>& reference);
// A reference as its name and its whole id ("name(id)"), "-" when absent: the
// form of detail rows.
std::string LongID(const std::optional<api::models::ResourceReference>& reference);

}  // namespace corvel::plugin::commands::compute
