// The network interface of an instance (also a member of a security group).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/shared.h"

namespace corvel::api::models {

using InstanceNetworkInterfaceFloatingIps = NamedList<ResourceReference>;
using InstanceNetworkInterfaceSecurityGroups = NamedList<ResourceReference>;

// One network interface of an instance.
struct InstanceNetworkInterface {
  // Only ResourceGroup and Subnet are std::optional, so only they can tell an absent reference
  // from a present one; the plain strings and lists start empty and PortSpeed starts at 0.
  DateTime CreatedAt;
  std::string Crn;
  // Holds references to floating IPs, not the full FloatingIP records that the per-interface
  // floating IP list carries.
  InstanceNetworkInterfaceFloatingIps FloatingIps;
  std::string Href;
  std::string ID;
  std::string Name;
  int64_t PortSpeed = 0;
  std::string PrimaryIPV4Address;
  std::string PrimaryIPV6Address;
  std::optional<ResourceReference> ResourceGroup;
  std::vector<std::string> SecondaryAddresses;
  InstanceNetworkInterfaceSecurityGroups SecurityGroups;
  std::string Status;
  std::optional<ResourceReference> Subnet;
  std::vector<std::string> Tags;
  std::string Type;

  // Pairs each field with its name in the API's JSON, listed in alphabetical order of those names;
  // only href, name, status and type carry a rule (a pattern or a table of allowed values), so
  // crn, id, port_speed and both addresses go through unchecked.
  static constexpr auto kMembers = MemberList{
      Member("created_at", &InstanceNetworkInterface::CreatedAt),
      Member("crn", &InstanceNetworkInterface::Crn),
      Member("floating_ips", &InstanceNetworkInterface::FloatingIps),
      Member("href", &InstanceNetworkInterface::Href, Pattern{kUrlPattern}),
      Member("id", &InstanceNetworkInterface::ID),
      Member("name", &InstanceNetworkInterface::Name, Pattern{kNamePattern}),
      Member("port_speed", &InstanceNetworkInterface::PortSpeed),
      Member("primary_ipv4_address", &InstanceNetworkInterface::PrimaryIPV4Address),
      Member("primary_ipv6_address", &InstanceNetworkInterface::PrimaryIPV6Address),
      Member("resource_group", &InstanceNetworkInterface::ResourceGroup),
      Member("secondary_addresses", &InstanceNetworkInterface::SecondaryAddresses),
      Member("security_groups", &InstanceNetworkInterface::SecurityGroups),
      Member("status", &InstanceNetworkInterface::Status, OneOf{kInstanceNetworkInterfaceStatus}),
      Member("subnet", &InstanceNetworkInterface::Subnet),
      Member("tags", &InstanceNetworkInterface::Tags),
      Member("type", &InstanceNetworkInterface::Type, OneOf{kInstanceNetworkInterfaceType})};
};

// The records of this file, compiled once, in instance_network_interface.cpp.
// clang-format off
#define CORVEL_INSTANCE_NETWORK_INTERFACE_RECORDS(X) \
  X(InstanceNetworkInterface)
// clang-format on

}  // namespace corvel::api::models

// Every file that includes this header expands the record list with CORVEL_RECORD_EXTERN, while
// instance_network_interface.cpp expands the same list with CORVEL_RECORD_INSTANCE, so a record
// added to the list is covered in both places.
CORVEL_INSTANCE_NETWORK_INTERFACE_RECORDS(CORVEL_RECORD_EXTERN)
