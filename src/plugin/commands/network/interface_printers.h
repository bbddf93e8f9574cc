// The network-interface printers: the interface list table and detail view
// that the security-group member commands and the instance commands share.
#pragma once

#include "api/models/instance_network_interface.h"
#include "plugin/commands/network/handler.h"

namespace corvel::plugin::commands::network {

// Needs only its UI; its headings come from the network header table.
class InterfacePrinters : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  // One list table of the interfaces, in their order.
  void PrintInterfaces(const api::models::NamedList<api::models::InstanceNetworkInterface>& nics);
  // One detail table of the interface.
  void PrintInterface(const api::models::InstanceNetworkInterface& nic);
};

}  // namespace corvel::plugin::commands::network
