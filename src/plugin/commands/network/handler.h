// The network family of the handler frame: the frame with the network header
// table, lists read page by page to the end and progress values as given;
// and the cell texts of the network printers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "plugin/commands/frame/handler.h"
#include "plugin/commands/network/headers.h"

namespace corvel::plugin::commands::network {

using frame::Call;
using frame::ClientOrExit;
using frame::Confirmation;
using frame::Context;
using frame::CreatedText;
using frame::OrDash;
using frame::PageFetch;
using frame::Pages;
using frame::PluginContext;
using frame::UI;
using utils::CommandResult;
using utils::ExitError;

struct NetworkFamily {
  using Headings = NetworkHeaders;
  static const Headings& Table() { return Headers(); }
  static constexpr frame::Paging kPaging = frame::Paging::kAllPages;
  static constexpr frame::ProgressValues kValues = frame::ProgressValues::kAsGiven;
};

// The base of the network handler values.
using NetworkHandler = frame::FamilyHandler<NetworkFamily>;

// One column of a network list table or one row of a network detail table.
template <class T>
using Column = frame::Column<NetworkHeaders, T>;

// The protocol cell of a rule list, for ACL and security-group rules alike:
// "all", "icmp Type=8,Code=0", "tcp Ports:Min=22,Max=22"; absent numbers are left out.
std::string RuleProtocolCell(const std::string& protocol, const std::optional<int64_t>& type,
                             const std::optional<int64_t>& code,
                             const std::optional<int64_t>& port_min,
                             const std::optional<int64_t>& port_max);

}  // namespace corvel::plugin::commands::network
