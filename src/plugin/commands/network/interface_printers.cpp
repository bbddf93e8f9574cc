// The network-interface printers with the network family's labels.
#include "plugin/commands/network/interface_printers.h"

namespace corvel::plugin::commands::network {

const InterfaceLabels& NetworkInterfaceLabels::Get() {
  // Filled in the member order of InterfaceLabels, so the network table's SubnetCIDR heading
  // becomes the Subnet label. It is built once, on the first Get, from Headers().
  static const InterfaceLabels labels = [] {
    const NetworkHeaders& h = Headers();
    return InterfaceLabels{h.ID,     h.Name,          h.Type,      h.SubnetCIDR, h.PrimaryAddress,
                           h.Speed,  h.SecAddr,       h.SecGrps,   h.FloatIPs,   h.Created,
                           h.Status, h.ResourceGroup, h.PrimaryV4, h.PrimaryV6,  h.Tags};
  }();
  return labels;
}

void InterfacePrinters::PrintInterfaces(
    const api::models::NamedList<api::models::InstanceNetworkInterface>& nics) {
  // A fresh Views handler is built from this handler's ui and context on each call, so nothing is
  // kept between calls.
  Views(ui, context).PrintInterfaces(nics);
}

void InterfacePrinters::PrintInterface(const api::models::InstanceNetworkInterface& nic) {
  Views(ui, context).PrintInterface(nic);
}

}  // namespace corvel::plugin::commands::network
