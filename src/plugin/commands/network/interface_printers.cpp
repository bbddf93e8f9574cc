// The network-interface printers.
#include "plugin/commands/network/interface_printers.h"

#include "plugin/utils/display.h"

namespace corvel::plugin::commands::network {

using api::models::InstanceNetworkInterface;
using Nic = InstanceNetworkInterface;

namespace {

// "{...}" when the list holds anything, else "-".
template <class List>
std::string AnyMark(const List& list) {
  return list.empty() ? "-" : "{...}";
}

constexpr Column<Nic> kNicColumns[] = {
    {&NetworkHeaders::ID, [](const Nic& n) { return n.ID; }},
    {&NetworkHeaders::Name, [](const Nic& n) { return n.Name; }},
    {&NetworkHeaders::Type, [](const Nic& n) { return n.Type; }},
    {&NetworkHeaders::SubnetCIDR, [](const Nic& n) { return utils::HumanizeID(n.Subnet, true); }},
    {&NetworkHeaders::PrimaryAddress,
     [](const Nic& n) {
       if (n.PrimaryIPV6Address.empty()) return n.PrimaryIPV4Address;
       return n.PrimaryIPV4Address + " " + n.PrimaryIPV6Address;
     }},
    {&NetworkHeaders::Speed, [](const Nic& n) { return utils::Itoa(n.PortSpeed); }},
    {&NetworkHeaders::SecAddr, [](const Nic& n) { return AnyMark(n.SecondaryAddresses); }},
    {&NetworkHeaders::SecGrps, [](const Nic& n) { return AnyMark(n.SecurityGroups); }},
    {&NetworkHeaders::FloatIPs, [](const Nic& n) { return AnyMark(n.FloatingIps); }},
    {&NetworkHeaders::Created, [](const Nic& n) { return CreatedText(n.CreatedAt); }},
    {&NetworkHeaders::Status, [](const Nic& n) { return n.Status; }},
    {&NetworkHeaders::ResourceGroup,
     [](const Nic& n) { return utils::HumanizeID(n.ResourceGroup, true); }},
};

constexpr Column<Nic> kNicHead[] = {
    {&NetworkHeaders::ID, [](const Nic& n) { return n.ID; }},
    {&NetworkHeaders::Name, [](const Nic& n) { return n.Name; }},
    {&NetworkHeaders::Type, [](const Nic& n) { return n.Type; }},
    {&NetworkHeaders::SubnetCIDR, [](const Nic& n) { return utils::HumanizeID(n.Subnet, false); }},
    {&NetworkHeaders::Speed, [](const Nic& n) { return utils::Itoa(n.PortSpeed); }},
    {&NetworkHeaders::PrimaryV4, [](const Nic& n) { return n.PrimaryIPV4Address; }},
};

constexpr Column<Nic> kNicTail[] = {
    {&NetworkHeaders::Status, [](const Nic& n) { return n.Status; }},
    {&NetworkHeaders::Created, [](const Nic& n) { return CreatedText(n.CreatedAt); }},
    {&NetworkHeaders::ResourceGroup,
     [](const Nic& n) { return utils::HumanizeID(n.ResourceGroup, false); }},
    {&NetworkHeaders::Tags, [](const Nic& n) { return utils::HumanizeTags(n.Tags); }},
};

}  // namespace

void InterfacePrinters::PrintInterfaces(const api::models::NamedList<Nic>& nics) {
  PrintList<Nic>(nics, kNicColumns);
}

void InterfacePrinters::PrintInterface(const Nic& nic) {
  const NetworkHeaders& h = Headers();
  auto table = DetailTable();
  auto add = [&](std::span<const Column<Nic>> rows) {
    for (const auto& r : rows) table->Add({h.*(r.heading), r.cell(nic)});
  };
  // A list under one label: the label on its first row, empty labels after.
  auto add_list = [&](const std::string& label, const auto& values, auto&& text) {
    bool first = true;
    for (const auto& value : values) {
      table->Add({first ? label : std::string(), text(value)});
      first = false;
    }
  };
  add(kNicHead);
  if (!nic.PrimaryIPV6Address.empty()) table->Add({h.PrimaryV6, nic.PrimaryIPV6Address});
  add_list(h.SecAddr, nic.SecondaryAddresses, [](const std::string& a) { return a; });
  add_list(h.SecGrps, nic.SecurityGroups,
           [](const auto& group) { return utils::HumanizeID(group, false); });
  add(kNicTail);
  table->Print();
}

}  // namespace corvel::plugin::commands::network
