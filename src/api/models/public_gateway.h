// Public gateway records: the gateway, its page, its tags and the create and
// update bodies.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

// The floating IP bound to a gateway.
struct PublicGatewayFloatingIP {
  // Address has no format check. Among these members, only Href and Name are checked.
  std::string Address;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;

  // Keys are in alphabetical order, as in every member list of this file.
  static constexpr auto kMembers =
      MemberList{Member("address", &PublicGatewayFloatingIP::Address),
                 Member("crn", &PublicGatewayFloatingIP::Crn),
                 Member("href", &PublicGatewayFloatingIP::Href, Pattern{kUrlPattern}),
                 Member("id", &PublicGatewayFloatingIP::ID),
                 Member("name", &PublicGatewayFloatingIP::Name, Pattern{kNamePattern})};
};

using PublicGatewayZone = ZonePart;

// One public gateway.
struct PublicGateway {
  DateTime CreatedAt;
  std::string Crn;
  // Optional, so a gateway without a bound floating IP simply has it unset.
  std::optional<PublicGatewayFloatingIP> FloatingIP;
  std::string Href;
  std::string ID;
  std::string Name;
  std::optional<ResourceReference> ResourceGroup;
  // Checked by OneOf against kPublicGatewayStatus; text values must match exactly.
  std::string Status;
  std::vector<std::string> Tags;
  // Vpc and Zone are optional. Zone uses the shared ZonePart record.
  std::optional<ResourceReference> Vpc;
  std::optional<PublicGatewayZone> Zone;

  // Only href, name and status carry checks; the nested records bring their own.
  static constexpr auto kMembers =
      MemberList{Member("created_at", &PublicGateway::CreatedAt),
                 Member("crn", &PublicGateway::Crn),
                 Member("floating_ip", &PublicGateway::FloatingIP),
                 Member("href", &PublicGateway::Href, Pattern{kUrlPattern}),
                 Member("id", &PublicGateway::ID),
                 Member("name", &PublicGateway::Name, Pattern{kNamePattern}),
                 Member("resource_group", &PublicGateway::ResourceGroup),
                 Member("status", &PublicGateway::Status, OneOf{kPublicGatewayStatus}),
                 Member("tags", &PublicGateway::Tags),
                 Member("vpc", &PublicGateway::Vpc),
                 Member("zone", &PublicGateway::Zone)};
};

using GetPublicGatewaysOKBodyFirst = PageFirst;
using GetPublicGatewaysOKBodyPublicGateways = NamedList<PublicGateway>;

// One page of the gateway list.
struct GetPublicGatewaysOKBody : PageLinks {
  // Holds only the gateways; the paging members are the shared kPage entries.
  GetPublicGatewaysOKBodyPublicGateways PublicGateways;

  // public_gateways sorts after next, so its Member sits between kPageNext and kPageTotalCount.
  static constexpr auto kMembers = MemberList{
      kPageFirst, kPageLimit, kPageNext,
      Member("public_gateways", &GetPublicGatewaysOKBody::PublicGateways), kPageTotalCount};
};

using GetPublicGatewaysIDTagsOKBody = TagsBody;

// The floating IP of a new gateway: an existing one by CRN or name, or a new
// one by address.
struct PostPublicGatewaysParamsBodyFloatingIP {
  // Address, Crn and Name are independent plain strings. kMembers has no rule requiring exactly
  // one of them or tying them together.
  std::string Address;
  std::string Crn;
  std::string Name;
  // These tags belong to the floating IP, apart from the gateway's own Tags in the create body.
  std::vector<std::string> Tags;

  // Only name is pattern-checked; address and crn are taken as given.
  static constexpr auto kMembers = MemberList{
      Member("address", &PostPublicGatewaysParamsBodyFloatingIP::Address),
      Member("crn", &PostPublicGatewaysParamsBodyFloatingIP::Crn),
      Member("name", &PostPublicGatewaysParamsBodyFloatingIP::Name, Pattern{kNamePattern}),
      Member("tags", &PostPublicGatewaysParamsBodyFloatingIP::Tags)};
};

using PostPublicGatewaysParamsBodyResourceGroup = IDReference;
using PostPublicGatewaysParamsBodyVpc = IDReference;

// The body that creates a gateway.
struct PostPublicGatewaysParamsBody {
  // Uses the request form of the floating IP, not the PublicGatewayFloatingIP record that a
  // gateway returns.
  std::optional<PostPublicGatewaysParamsBodyFloatingIP> FloatingIP;
  std::string Name;
  std::optional<PostPublicGatewaysParamsBodyResourceGroup> ResourceGroup;
  std::vector<std::string> Tags;
  // Vpc is an IDReference and Zone a NameReference, both optional.
  std::optional<PostPublicGatewaysParamsBodyVpc> Vpc;
  std::optional<NameReference> Zone;

  // Name is the only member checked directly; the nested references bring their own checks.
  static constexpr auto kMembers =
      MemberList{Member("floating_ip", &PostPublicGatewaysParamsBody::FloatingIP),
                 Member("name", &PostPublicGatewaysParamsBody::Name, Pattern{kNamePattern}),
                 Member("resource_group", &PostPublicGatewaysParamsBody::ResourceGroup),
                 Member("tags", &PostPublicGatewaysParamsBody::Tags),
                 Member("vpc", &PostPublicGatewaysParamsBody::Vpc),
                 Member("zone", &PostPublicGatewaysParamsBody::Zone)};
};

using PatchPublicGatewaysIDParamsBody = RenameBody;

// The records of this file, compiled once, in public_gateway.cpp.
// clang-format off
#define CORVEL_PUBLIC_GATEWAY_RECORDS(X)    \
  X(PublicGatewayFloatingIP)                \
  X(PublicGateway)                          \
  X(GetPublicGatewaysOKBody)                \
  X(PostPublicGatewaysParamsBodyFloatingIP) \
  X(PostPublicGatewaysParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Covers the five listed records. PublicGatewayZone, the tags body and
// PatchPublicGatewaysIDParamsBody are aliases of shared records outside this list.
CORVEL_PUBLIC_GATEWAY_RECORDS(CORVEL_RECORD_EXTERN)
