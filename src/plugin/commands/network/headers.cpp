// The network column header table, declared as data and translated once.
#include "plugin/commands/network/headers.h"

#include "plugin/commands/frame/headings.h"

namespace corvel::plugin::commands::network {
namespace {

using Heading = frame::Heading<NetworkHeaders>;

// In the order of storage.
constexpr Heading kHeadings[] = {
    {&NetworkHeaders::ACL, "ACL"},
    {&NetworkHeaders::Action, "Action"},
    {&NetworkHeaders::Address, "Address"},
    {&NetworkHeaders::Addresses, "Addresses"},
    {&NetworkHeaders::AddrAvailable, "Addr available"},
    {&NetworkHeaders::AddrTotal, "Addr Total"},
    {&NetworkHeaders::Code, "Code"},
    {&NetworkHeaders::Created, "Created"},
    {&NetworkHeaders::Default, "Default"},
    {&NetworkHeaders::Direction, "Direction"},
    {&NetworkHeaders::Destination, "Destination"},
    {&NetworkHeaders::FloatIPs, "FloatIPs"},
    {&NetworkHeaders::Gateway, "Gateway"},
    {&NetworkHeaders::Gen, "Gen"},
    {&NetworkHeaders::ICMPType, "ICMP Type"},
    {&NetworkHeaders::ICMPCode, "ICMP Code"},
    {&NetworkHeaders::ID, "ID"},
    {&NetworkHeaders::IPVersion, "IPv*"},
    {&NetworkHeaders::IPv4CIDR, "IPv4 CIDR"},
    {&NetworkHeaders::IPv6CIDR, "IPv6 CIDR"},
    {&NetworkHeaders::Min, "Min"},
    {&NetworkHeaders::Max, "Max"},
    {&NetworkHeaders::Name, "Name"},
    {&NetworkHeaders::Nics, "Nics"},
    {&NetworkHeaders::Ports, "Ports:"},
    {&NetworkHeaders::MinPort, "Min Port"},
    {&NetworkHeaders::MaxPort, "Max Port"},
    {&NetworkHeaders::PrimaryAddress, "Primary Address"},
    {&NetworkHeaders::Speed, "Speed"},
    {&NetworkHeaders::PrimaryV4, "Primary V4"},
    {&NetworkHeaders::PrimaryV6, "Primary V6"},
    {&NetworkHeaders::PrimaryIntf, "Primary Intf"},
    {&NetworkHeaders::Protocol, "Protocol"},
    {&NetworkHeaders::Remote, "Remote"},
    {&NetworkHeaders::ResourceGroup, "Resource Group"},
    {&NetworkHeaders::Rules, "Rules"},
    {&NetworkHeaders::SecAddr, "SecAddr"},
    {&NetworkHeaders::SecGrps, "SecGrps"},
    {&NetworkHeaders::Source, "Source"},
    {&NetworkHeaders::Status, "Status"},
    {&NetworkHeaders::SubnetCIDR, "Subnet CIDR"},
    {&NetworkHeaders::Subnets, "Subnets"},
    {&NetworkHeaders::Tags, "Tags"},
    {&NetworkHeaders::Target, "Target"},
    {&NetworkHeaders::TargetIP, "Target IP"},
    {&NetworkHeaders::TargetType, "Target Type"},
    {&NetworkHeaders::Type, "Type"},
    {&NetworkHeaders::VPC, "VPC"},
    {&NetworkHeaders::Zone, "Zone"},
    {&NetworkHeaders::FloatingIP, "Floating IP"},
};
// The table must hold exactly one row per member of NetworkHeaders. Adding a member means adding a
// row here and raising kNetworkHeaderCount, or the build fails. Only the count is checked, so a
// row that names the wrong member, or repeats one, still compiles.
static_assert(std::size(kHeadings) == kNetworkHeaderCount);

}  // namespace

const NetworkHeaders& Headers() {
  // A function-local static is built on the first call only, and the language runs that
  // initialization once even if several threads make the first call together.
  // frame::TranslateHeadings turns kHeadings into the struct at that moment, so the locale in
  // force at the first call decides every heading for the rest of the run.
  static const NetworkHeaders headers = frame::TranslateHeadings(kHeadings);
  // Every caller gets the same object, which lives until the program ends, so a held reference to
  // it or its strings stays valid for the whole run.
  return headers;
}

}  // namespace corvel::plugin::commands::network
