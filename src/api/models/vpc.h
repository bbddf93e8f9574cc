// VPC and address-prefix records: resources, pages, lists, tags and bodies.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

// One VPC.
struct Vpc {
  // Each member is bound to its JSON key by kMembers below, and the keys run in byte order.
  DateTime CreatedAt;
  std::string Crn;
  // Optional, unlike the plain strings, so an absent reference can be told apart from an empty
  // one.
  std::optional<ResourceReference> DefaultNetworkACL;
  std::string Href;
  std::string ID;
  // False in a record made with the defaults.
  bool IsDefault = false;
  std::string Name;
  std::optional<ResourceReference> ResourceGroup;
  std::string Status;
  std::vector<std::string> Tags;

  // Only href, name and status carry a constraint: the URL pattern, the name pattern and the value
  // set kVpcStatus. The other members are bound without a check.
  static constexpr auto kMembers =
      MemberList{Member("created_at", &Vpc::CreatedAt),
                 Member("crn", &Vpc::Crn),
                 Member("default_network_acl", &Vpc::DefaultNetworkACL),
                 Member("href", &Vpc::Href, Pattern{kUrlPattern}),
                 Member("id", &Vpc::ID),
                 Member("is_default", &Vpc::IsDefault),
                 Member("name", &Vpc::Name, Pattern{kNamePattern}),
                 Member("resource_group", &Vpc::ResourceGroup),
                 Member("status", &Vpc::Status, OneOf{kVpcStatus}),
                 Member("tags", &Vpc::Tags)};
};

using AddressPoolPrefixZone = ZonePart;

// One address prefix of a VPC.
struct AddressPoolPrefix {
  // No constraint is attached to cidr in kMembers, unlike Href and Name.
  std::string Cidr;
  DateTime CreatedAt;
  // False in a record made with the defaults.
  bool HasSubnets = false;
  std::string Href;
  std::string ID;
  std::string Name;
  // The same ZonePart record that the create body's Zone uses.
  std::optional<AddressPoolPrefixZone> Zone;

  // Constrained like Vpc: href takes the URL pattern and name takes the name pattern.
  static constexpr auto kMembers =
      MemberList{Member("cidr", &AddressPoolPrefix::Cidr),
                 Member("created_at", &AddressPoolPrefix::CreatedAt),
                 Member("has_subnets", &AddressPoolPrefix::HasSubnets),
                 Member("href", &AddressPoolPrefix::Href, Pattern{kUrlPattern}),
                 Member("id", &AddressPoolPrefix::ID),
                 Member("name", &AddressPoolPrefix::Name, Pattern{kNamePattern}),
                 Member("zone", &AddressPoolPrefix::Zone)};
};

using GetVpcsOKBodyFirst = PageFirst;
using GetVpcsOKBodyVpcs = NamedList<Vpc>;

// One page of the VPC list.
struct GetVpcsOKBody : PageLinks {
  // The page links (first, limit, next, total count) come from the PageLinks base, not from this
  // struct.
  GetVpcsOKBodyVpcs Vpcs;

  // The four page members shared with other list pages come first, then vpcs, keeping the keys in
  // byte order.
  static constexpr auto kMembers = MemberList{kPageFirst, kPageLimit, kPageNext, kPageTotalCount,
                                              Member("vpcs", &GetVpcsOKBody::Vpcs)};
};

using GetVpcsVpcIDAddressPrefixesOKBodyAddressPrefixes = NamedList<AddressPoolPrefix>;

// All address prefixes of one VPC.
struct GetVpcsVpcIDAddressPrefixesOKBody {
  // Unlike GetVpcsOKBody, this answer has no page links, only the address_prefixes list.
  GetVpcsVpcIDAddressPrefixesOKBodyAddressPrefixes AddressPrefixes;

  static constexpr auto kMembers =
      MemberList{Member("address_prefixes", &GetVpcsVpcIDAddressPrefixesOKBody::AddressPrefixes)};
};

using GetVpcsIDTagsOKBody = TagsBody;

using PostVpcsParamsBodyDefaultNetworkACL = CrnIDNameReference;

// The body that creates a VPC.
struct PostVpcsParamsBody {
  // Optional, so a body made with the defaults carries no reference.
  std::optional<PostVpcsParamsBodyDefaultNetworkACL> DefaultNetworkACL;
  bool IsDefault = false;
  std::string Name;
  std::vector<std::string> Tags;

  // Only name is checked, against the same name pattern as Vpc::Name.
  static constexpr auto kMembers =
      MemberList{Member("default_network_acl", &PostVpcsParamsBody::DefaultNetworkACL),
                 Member("is_default", &PostVpcsParamsBody::IsDefault),
                 Member("name", &PostVpcsParamsBody::Name, Pattern{kNamePattern}),
                 Member("tags", &PostVpcsParamsBody::Tags)};
};

using PatchVpcsIDParamsBody = RenameBody;

using PostVpcsVpcIDAddressPrefixesParamsBodyZone = ZonePart;

// The body that creates an address prefix in a VPC.
struct PostVpcsVpcIDAddressPrefixesParamsBody {
  // Like AddressPoolPrefix::Cidr, this has no constraint here.
  std::string Cidr;
  std::string Name;
  std::optional<PostVpcsVpcIDAddressPrefixesParamsBodyZone> Zone;

  // Only name is constrained; cidr and zone are bound without a check.
  static constexpr auto kMembers = MemberList{
      Member("cidr", &PostVpcsVpcIDAddressPrefixesParamsBody::Cidr),
      Member("name", &PostVpcsVpcIDAddressPrefixesParamsBody::Name, Pattern{kNamePattern}),
      Member("zone", &PostVpcsVpcIDAddressPrefixesParamsBody::Zone)};
};

// The body that updates an address prefix.
struct PatchVpcsVpcIDAddressPrefixesIDParamsBody {
  // The update body has no zone, so only cidr and name can be given.
  std::string Cidr;
  std::string Name;

  // Bound like the create body, minus zone.
  static constexpr auto kMembers = MemberList{
      Member("cidr", &PatchVpcsVpcIDAddressPrefixesIDParamsBody::Cidr),
      Member("name", &PatchVpcsVpcIDAddressPrefixesIDParamsBody::Name, Pattern{kNamePattern})};
};

// The records of this file, compiled once, in vpc.cpp.
// clang-format off
#define CORVEL_VPC_RECORDS(X)                  \
  X(Vpc)                                       \
  X(AddressPoolPrefix)                         \
  X(GetVpcsOKBody)                             \
  X(GetVpcsVpcIDAddressPrefixesOKBody)         \
  X(PostVpcsParamsBody)                        \
  X(PostVpcsVpcIDAddressPrefixesParamsBody)    \
  X(PatchVpcsVpcIDAddressPrefixesIDParamsBody)
// clang-format on

}  // namespace corvel::api::models

// The same list is expanded with CORVEL_RECORD_INSTANCE in vpc.cpp, so a record added to this file
// must also be added to CORVEL_VPC_RECORDS.
CORVEL_VPC_RECORDS(CORVEL_RECORD_EXTERN)
