// The storage family of the handler frame: the frame with the storage header
// table, lists read in one answer and progress values as given.
#pragma once

#include "plugin/commands/frame/handler.h"
#include "plugin/commands/storage/headers.h"

namespace corvel::plugin::commands::storage {

using frame::CommandResult;
using frame::Context;
using frame::PluginContext;
using frame::UI;

struct StorageFamily {
  using Headings = StorageHeaders;
  static const Headings& Table() { return Headers(); }
  static constexpr frame::Paging kPaging = frame::Paging::kOneAnswer;
  static constexpr frame::ProgressValues kValues = frame::ProgressValues::kAsGiven;
};

// The base of the volume and snapshot handler values.
using StorageHandler = frame::FamilyHandler<StorageFamily>;

template <class T>
using Column = frame::Column<StorageHeaders, T>;

}  // namespace corvel::plugin::commands::storage
