// The network interface of an instance or a server (an instance interface is
// also a member of a security group), and the list of a machine's interfaces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "api/models/shared.h"

namespace corvel::api::models {

using InstanceNetworkInterfaceFloatingIps = NamedList<ResourceReference>;
using InstanceNetworkInterfaceSecurityGroups = NamedList<ResourceReference>;

// One network interface of a machine (an instance or a server); the tables of
// its statuses and types.
template <int kStatus, int kType>
struct NetworkInterfaceRecord {
  DateTime CreatedAt;
  std::string Crn;
  NamedList<ResourceReference> FloatingIps;
  std::string Href;
  std::string ID;
  std::string Name;
  int64_t PortSpeed = 0;
  std::string PrimaryIPV4Address;
  std::string PrimaryIPV6Address;
  std::optional<ResourceReference> ResourceGroup;
  std::vector<std::string> SecondaryAddresses;
  NamedList<ResourceReference> SecurityGroups;
  std::string Status;
  std::optional<ResourceReference> Subnet;
  std::vector<std::string> Tags;
  std::string Type;

  static constexpr auto kMembers =
      MemberList{Member("created_at", &NetworkInterfaceRecord::CreatedAt),
                 Member("crn", &NetworkInterfaceRecord::Crn),
                 Member("floating_ips", &NetworkInterfaceRecord::FloatingIps),
                 Member("href", &NetworkInterfaceRecord::Href, Pattern{kUrlPattern}),
                 Member("id", &NetworkInterfaceRecord::ID),
                 Member("name", &NetworkInterfaceRecord::Name, Pattern{kNamePattern}),
                 Member("port_speed", &NetworkInterfaceRecord::PortSpeed),
                 Member("primary_ipv4_address", &NetworkInterfaceRecord::PrimaryIPV4Address),
                 Member("primary_ipv6_address", &NetworkInterfaceRecord::PrimaryIPV6Address),
                 Member("resource_group", &NetworkInterfaceRecord::ResourceGroup),
                 Member("secondary_addresses", &NetworkInterfaceRecord::SecondaryAddresses),
                 Member("security_groups", &NetworkInterfaceRecord::SecurityGroups),
                 Member("status", &NetworkInterfaceRecord::Status, OneOf{kStatus}),
                 Member("subnet", &NetworkInterfaceRecord::Subnet),
                 Member("tags", &NetworkInterfaceRecord::Tags),
                 Member("type", &NetworkInterfaceRecord::Type, OneOf{kType})};
};

using InstanceNetworkInterface =
    NetworkInterfaceRecord<kInstanceNetworkInterfaceStatus, kInstanceNetworkInterfaceType>;

// All network interfaces of a machine, or the member interfaces of a
// security group, in one answer; validates nothing.
template <class Interface>
struct NetworkInterfacesBody {
  NamedList<Interface> NetworkInterfaces;

  static constexpr auto kMembers =
      MemberList{Member("network_interfaces", &NetworkInterfacesBody::NetworkInterfaces)};
};

using InstanceNetworkInterfacesBody = NetworkInterfacesBody<InstanceNetworkInterface>;

// The records of this file, compiled once, in instance_network_interface.cpp.
// clang-format off
#define CORVEL_INSTANCE_NETWORK_INTERFACE_RECORDS(X) \
  X(InstanceNetworkInterface)                     \
  X(InstanceNetworkInterfacesBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_INSTANCE_NETWORK_INTERFACE_RECORDS(CORVEL_RECORD_EXTERN)
