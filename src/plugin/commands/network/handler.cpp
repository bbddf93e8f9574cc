// The cell texts of the network printers.
#include "plugin/commands/network/handler.h"

#include "plugin/utils/display.h"

namespace corvel::plugin::commands::network {

std::string RuleProtocolCell(const std::string& protocol, const std::optional<int64_t>& type,
                             const std::optional<int64_t>& code,
                             const std::optional<int64_t>& port_min,
                             const std::optional<int64_t>& port_max) {
  const NetworkHeaders& h = Headers();
  std::string cell = protocol;
  if (protocol == "all") return cell;
  const bool icmp = protocol == "icmp";
  const auto& first = icmp ? type : port_min;
  const auto& second = icmp ? code : port_max;
  if (first) cell += " " + (icmp ? h.Type : h.Ports + h.Min) + "=" + utils::Itoa(*first);
  if (second) cell += "," + (icmp ? h.Code : h.Max) + "=" + utils::Itoa(*second);
  return cell;
}

}  // namespace corvel::plugin::commands::network
