// The network-interface printers: the interface list table and detail view
// that the security-group member commands, the instance commands and the
// server commands share, each with its own labels.
#pragma once

#include <string>

#include "api/models/instance_network_interface.h"
#include "plugin/commands/network/handler.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::network {

// The labels of the interface views, taken from a family's header table.
struct InterfaceLabels {
  std::string ID;
  std::string Name;
  std::string Type;
  std::string Subnet;
  std::string PrimaryAddress;
  std::string Speed;
  std::string SecAddr;
  std::string SecGrps;
  std::string FloatIPs;
  std::string Created;
  std::string Status;
  std::string ResourceGroup;
  std::string PrimaryV4;
  std::string PrimaryV6;
  std::string Tags;
};

// The frame family of the interface views. `Labels::Get()` gives the labels
// of the family that prints them, set once.
template <class Labels>
struct InterfaceFamily {
  using Headings = InterfaceLabels;
  static const Headings& Table() { return Labels::Get(); }
  static constexpr frame::Paging kPaging = frame::Paging::kOneAnswer;
  static constexpr frame::ProgressValues kValues = frame::ProgressValues::kAsGiven;
};

// The two views of a network interface record `Nic` (an instance's or a
// server's: the same members), labelled as `Labels` says. Needs only its UI.
template <class Labels, class Nic>
class InterfaceViews : public frame::FamilyHandler<InterfaceFamily<Labels>> {
  using Base = frame::FamilyHandler<InterfaceFamily<Labels>>;
  using Row = frame::Column<InterfaceLabels, Nic>;

  // "{...}" when the list holds anything, else "-".
  template <class List>
  static std::string AnyMark(const List& list) {
    return list.empty() ? "-" : "{...}";
  }

  static constexpr Row kColumns[] = {
      {&InterfaceLabels::ID, [](const Nic& n) { return n.ID; }},
      {&InterfaceLabels::Name, [](const Nic& n) { return n.Name; }},
      {&InterfaceLabels::Type, [](const Nic& n) { return n.Type; }},
      {&InterfaceLabels::Subnet, [](const Nic& n) { return utils::HumanizeID(n.Subnet, true); }},
      {&InterfaceLabels::PrimaryAddress,
       [](const Nic& n) {
         if (n.PrimaryIPV6Address.empty()) return n.PrimaryIPV4Address;
         return n.PrimaryIPV4Address + " " + n.PrimaryIPV6Address;
       }},
      {&InterfaceLabels::Speed, [](const Nic& n) { return utils::Itoa(n.PortSpeed); }},
      {&InterfaceLabels::SecAddr, [](const Nic& n) { return AnyMark(n.SecondaryAddresses); }},
      {&InterfaceLabels::SecGrps, [](const Nic& n) { return AnyMark(n.SecurityGroups); }},
      {&InterfaceLabels::FloatIPs, [](const Nic& n) { return AnyMark(n.FloatingIps); }},
      {&InterfaceLabels::Created, [](const Nic& n) { return frame::CreatedText(n.CreatedAt); }},
      {&InterfaceLabels::Status, [](const Nic& n) { return n.Status; }},
      {&InterfaceLabels::ResourceGroup,
       [](const Nic& n) { return utils::HumanizeID(n.ResourceGroup, true); }},
  };

  static constexpr Row kHead[] = {
      {&InterfaceLabels::ID, [](const Nic& n) { return n.ID; }},
      {&InterfaceLabels::Name, [](const Nic& n) { return n.Name; }},
      {&InterfaceLabels::Type, [](const Nic& n) { return n.Type; }},
      {&InterfaceLabels::Subnet, [](const Nic& n) { return utils::HumanizeID(n.Subnet, false); }},
      {&InterfaceLabels::Speed, [](const Nic& n) { return utils::Itoa(n.PortSpeed); }},
      {&InterfaceLabels::PrimaryV4, [](const Nic& n) { return n.PrimaryIPV4Address; }},
      {&InterfaceLabels::PrimaryV6, [](const Nic& n) { return n.PrimaryIPV6Address; },
       [](const Nic& n) { return !n.PrimaryIPV6Address.empty(); }},
  };

  static constexpr Row kTail[] = {
      {&InterfaceLabels::Status, [](const Nic& n) { return n.Status; }},
      {&InterfaceLabels::Created, [](const Nic& n) { return frame::CreatedText(n.CreatedAt); }},
      {&InterfaceLabels::ResourceGroup,
       [](const Nic& n) { return utils::HumanizeID(n.ResourceGroup, false); }},
      {&InterfaceLabels::Tags, [](const Nic& n) { return utils::HumanizeTags(n.Tags); }},
  };

 public:
  using Base::Base;

  // One list table of the interfaces, in their order.
  void PrintInterfaces(const api::models::NamedList<Nic>& nics) {
    this->template PrintList<Nic>(nics, kColumns);
  }

  // One detail table of the interface: its secondary addresses and security
  // groups one per row, under one label each; its floating IPs not at all.
  void PrintInterface(const Nic& nic) {
    const InterfaceLabels& labels = Labels::Get();
    auto table = this->DetailTable();
    Base::template AddRows<Nic>(*table, nic, kHead);
    Base::AddListRows(*table, labels.SecAddr, nic.SecondaryAddresses,
                      [](const std::string& a) { return a; });
    Base::AddListRows(*table, labels.SecGrps, nic.SecurityGroups,
                      [](const auto& group) { return utils::HumanizeID(group, false); });
    Base::template AddRows<Nic>(*table, nic, kTail);
    table->Print();
  }
};

// The labels of the network header table ("Subnet CIDR", "FloatIPs" translated).
struct NetworkInterfaceLabels {
  static const InterfaceLabels& Get();
};

// The views of the security-group member commands and the instance commands.
class InterfacePrinters : public NetworkHandler {
 public:
  using NetworkHandler::NetworkHandler;

  // One list table of the interfaces, in their order.
  void PrintInterfaces(const api::models::NamedList<api::models::InstanceNetworkInterface>& nics);
  // One detail table of the interface.
  void PrintInterface(const api::models::InstanceNetworkInterface& nic);

 private:
  using Views = InterfaceViews<NetworkInterfaceLabels, api::models::InstanceNetworkInterface>;
};

}  // namespace corvel::plugin::commands::network
