// The floating IP commands and the floating IP printers, which the compute
// commands reuse for the floating IPs of an instance's network interface.
#pragma once

#include <optional>
#include <span>

#include "api/models/floating_ip.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

class FloatingIPs : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  CommandResult List(const Context& command_line);    // floating-ips
  CommandResult Get(const Context& command_line);     // floating-ip FLOATING_IP_ID
  CommandResult Create(const Context& command_line);  // floating-ip-reserve NAME (--zone | --nic)
  CommandResult Delete(const Context& command_line);  // floating-ip-release FLOATING_IP_ID
  CommandResult Set(const Context& command_line);     // floating-ip-update FLOATING_IP_ID

  // The list table, one row per floating IP in list order (an absent entry
  // shows as an empty record).
  void PrintList(std::span<const std::optional<api::models::FloatingIP>> floating_ips);
  // The detail table of one floating IP.
  void Print(const api::models::FloatingIP& floating_ip);
};

}  // namespace corvel::plugin::commands::network
