// Subnet records: the subnet, its page, its tags and the create and update bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

using SubnetZone = ZonePart;

// One subnet.
struct Subnet {
  // A count with no bounds in the member list. It starts at 0.
  int64_t AvailableIPV4AddressCount = 0;
  DateTime CreatedAt;
  std::string Crn;
  // Qualified with models:: because a member named Generation would otherwise take over the name
  // of its own type inside the struct.
  models::Generation Generation;
  std::string Href;
  std::string ID;
  // Limited to the entries of kSubnetIPVersion. The create body checks against its own table,
  // kPostSubnetsParamsBodyIPVersion.
  std::string IPVersion;
  // Both CIDR blocks are plain text with no pattern, so their form is not checked when read.
  std::string IPV4CidrBlock;
  std::string IPV6CidrBlock;
  std::string Name;
  // The ACL, gateway, resource group and VPC are full references, each optional, so a subnet
  // without a public gateway leaves that one empty.
  std::optional<ResourceReference> NetworkACL;
  std::optional<ResourceReference> PublicGateway;
  std::optional<ResourceReference> ResourceGroup;
  std::string Status;
  std::vector<std::string> Tags;
  // Like the available count, it is unbounded and starts at 0.
  int64_t TotalIPV4AddressCount = 0;
  std::optional<ResourceReference> Vpc;
  std::optional<SubnetZone> Zone;

  // Pattern limits href and name, and OneOf limits ip_version and status. No member here carries a
  // numeric bound.
  static constexpr auto kMembers =
      MemberList{Member("available_ipv4_address_count", &Subnet::AvailableIPV4AddressCount),
                 Member("created_at", &Subnet::CreatedAt),
                 Member("crn", &Subnet::Crn),
                 Member("generation", &Subnet::Generation),
                 Member("href", &Subnet::Href, Pattern{kUrlPattern}),
                 Member("id", &Subnet::ID),
                 Member("ip_version", &Subnet::IPVersion, OneOf{kSubnetIPVersion}),
                 Member("ipv4_cidr_block", &Subnet::IPV4CidrBlock),
                 Member("ipv6_cidr_block", &Subnet::IPV6CidrBlock),
                 Member("name", &Subnet::Name, Pattern{kNamePattern}),
                 Member("network_acl", &Subnet::NetworkACL),
                 Member("public_gateway", &Subnet::PublicGateway),
                 Member("resource_group", &Subnet::ResourceGroup),
                 Member("status", &Subnet::Status, OneOf{kSubnetStatus}),
                 Member("tags", &Subnet::Tags),
                 Member("total_ipv4_address_count", &Subnet::TotalIPV4AddressCount),
                 Member("vpc", &Subnet::Vpc),
                 Member("zone", &Subnet::Zone)};
};

using GetSubnetsOKBodyFirst = PageFirst;
using GetSubnetsOKBodySubnets = NamedList<Subnet>;

// One page of the subnet list.
struct GetSubnetsOKBody : PageLinks {
  GetSubnetsOKBodySubnets Subnets;

  // The subnet list sits between next and total_count, unlike the volume page, which ends with its
  // list.
  static constexpr auto kMembers =
      MemberList{kPageFirst, kPageLimit, kPageNext, Member("subnets", &GetSubnetsOKBody::Subnets),
                 kPageTotalCount};
};

using GetSubnetsServerIDTagsOKBody = TagsBody;

using PostSubnetsParamsBodyNetworkACL = CrnIDNameReference;
using PostSubnetsParamsBodyVpc = CrnIDNameReference;
using PostSubnetsParamsBodyPublicGateway = IDReference;
using PostSubnetsParamsBodyResourceGroup = IDReference;

// The body that creates a subnet.
struct PostSubnetsParamsBody {
  // Qualified for the same reason as Subnet.Generation.
  models::Generation Generation;
  std::string IPVersion;
  std::string IPV4CidrBlock;
  std::string Name;
  // The ACL and VPC may be named by CRN, ID or name. The public gateway and resource group are
  // picked by ID alone.
  std::optional<PostSubnetsParamsBodyNetworkACL> NetworkACL;
  std::optional<PostSubnetsParamsBodyPublicGateway> PublicGateway;
  std::optional<PostSubnetsParamsBodyResourceGroup> ResourceGroup;
  std::vector<std::string> Tags;
  // The create body takes a total count rather than only a CIDR block. The member list sets no
  // bound on it.
  int64_t TotalIPV4AddressCount = 0;
  std::optional<PostSubnetsParamsBodyVpc> Vpc;
  // The zone is given by name alone.
  std::optional<NameReference> Zone;

  static constexpr auto kMembers =
      MemberList{Member("generation", &PostSubnetsParamsBody::Generation),
                 Member("ip_version", &PostSubnetsParamsBody::IPVersion,
                        OneOf{kPostSubnetsParamsBodyIPVersion}),
                 Member("ipv4_cidr_block", &PostSubnetsParamsBody::IPV4CidrBlock),
                 Member("name", &PostSubnetsParamsBody::Name, Pattern{kNamePattern}),
                 Member("network_acl", &PostSubnetsParamsBody::NetworkACL),
                 Member("public_gateway", &PostSubnetsParamsBody::PublicGateway),
                 Member("resource_group", &PostSubnetsParamsBody::ResourceGroup),
                 Member("tags", &PostSubnetsParamsBody::Tags),
                 Member("total_ipv4_address_count", &PostSubnetsParamsBody::TotalIPV4AddressCount),
                 Member("vpc", &PostSubnetsParamsBody::Vpc),
                 Member("zone", &PostSubnetsParamsBody::Zone)};
};

using PatchSubnetsIDParamsBodyNetworkACL = ResourceReference;
using PatchSubnetsIDParamsBodyPublicGateway = ResourceReference;

// The body that renames a subnet or attaches a network ACL or public gateway.
struct PatchSubnetsIDParamsBody {
  // Only the name is constrained. The two references are full ResourceReference records, not the
  // narrower references of the create body.
  std::string Name;
  std::optional<PatchSubnetsIDParamsBodyNetworkACL> NetworkACL;
  std::optional<PatchSubnetsIDParamsBodyPublicGateway> PublicGateway;

  static constexpr auto kMembers =
      MemberList{Member("name", &PatchSubnetsIDParamsBody::Name, Pattern{kNamePattern}),
                 Member("network_acl", &PatchSubnetsIDParamsBody::NetworkACL),
                 Member("public_gateway", &PatchSubnetsIDParamsBody::PublicGateway)};
};

// The records of this file, compiled once, in subnet.cpp.
// clang-format off
#define CORVEL_SUBNET_RECORDS(X) \
  X(Subnet)                      \
  X(GetSubnetsOKBody)            \
  X(PostSubnetsParamsBody)       \
  X(PatchSubnetsIDParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Declares each listed record, and subnet.cpp instantiates the same list, so both follow
// CORVEL_SUBNET_RECORDS.
CORVEL_SUBNET_RECORDS(CORVEL_RECORD_EXTERN)
