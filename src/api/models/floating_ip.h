// Floating IP records: the floating IP, its page, its tags and the create and
// update bodies.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/common.h"

namespace corvel::api::models {

using FloatingIPTarget = InterfaceReference;
using FloatingIPZone = ZonePart;

// One floating IP.
struct FloatingIP {
  std::string Address;
  DateTime CreatedAt;
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  std::optional<ResourceReference> ResourceGroup;
  // Checked against allowed-values table kFloatingIPStatus (number 3), whose text lists "pending"
  // and "available"; any other text fails the check.
  std::string Status;
  std::vector<std::string> Tags;
  // Only the target's href and name carry checks, through the InterfaceReference member list.
  std::optional<FloatingIPTarget> Target;
  std::optional<FloatingIPZone> Zone;

  // Kept in key order. Href, name and status are the only members here with checks of their own.
  static constexpr auto kMembers =
      MemberList{Member("address", &FloatingIP::Address),
                 Member("created_at", &FloatingIP::CreatedAt),
                 Member("crn", &FloatingIP::Crn),
                 Member("href", &FloatingIP::Href, Pattern{kUrlPattern}),
                 Member("id", &FloatingIP::ID),
                 Member("name", &FloatingIP::Name, Pattern{kNamePattern}),
                 Member("resource_group", &FloatingIP::ResourceGroup),
                 Member("status", &FloatingIP::Status, OneOf{kFloatingIPStatus}),
                 Member("tags", &FloatingIP::Tags),
                 Member("target", &FloatingIP::Target),
                 Member("zone", &FloatingIP::Zone)};
};

using GetFloatingIpsOKBodyFirst = PageFirst;
using GetFloatingIpsOKBodyFloatingIps = NamedList<FloatingIP>;

// One page of the floating-IP list.
struct GetFloatingIpsOKBody : PageLinks {
  // The one list that this page adds to the paging members it inherits from PageLinks.
  GetFloatingIpsOKBodyFloatingIps FloatingIps;

  // The shared paging members sit around floating_ips so that the whole list stays in key order:
  // first, floating_ips, limit, next, total_count.
  static constexpr auto kMembers =
      MemberList{kPageFirst, Member("floating_ips", &GetFloatingIpsOKBody::FloatingIps), kPageLimit,
                 kPageNext, kPageTotalCount};
};

using GetFloatingIpsIDTagsOKBody = TagsBody;

using PostFloatingIpsParamsBodyResourceGroup = IDReference;
using PostFloatingIpsParamsBodyTarget = CrnIDNameReference;

// The body that reserves a floating IP.
struct PostFloatingIpsParamsBody {
  std::string Name;
  // Names the resource group by its identifier alone (IDReference).
  std::optional<PostFloatingIpsParamsBodyResourceGroup> ResourceGroup;
  std::vector<std::string> Tags;
  // Names the target by CRN, identifier or name; only the name is pattern-checked.
  std::optional<PostFloatingIpsParamsBodyTarget> Target;
  std::optional<NameReference> Zone;

  static constexpr auto kMembers =
      MemberList{Member("name", &PostFloatingIpsParamsBody::Name, Pattern{kNamePattern}),
                 Member("resource_group", &PostFloatingIpsParamsBody::ResourceGroup),
                 Member("tags", &PostFloatingIpsParamsBody::Tags),
                 Member("target", &PostFloatingIpsParamsBody::Target),
                 Member("zone", &PostFloatingIpsParamsBody::Zone)};
};

using PatchFloatingIpsIDParamsBodyTarget = IDReference;

// The body that renames a floating IP or binds it to an interface.
struct PatchFloatingIpsIDParamsBody {
  std::string Name;
  // Unlike the create body's target, this one names the interface by identifier alone.
  std::optional<PatchFloatingIpsIDParamsBodyTarget> Target;

  // Only the name carries a check here; the target's member list checks nothing.
  static constexpr auto kMembers =
      MemberList{Member("name", &PatchFloatingIpsIDParamsBody::Name, Pattern{kNamePattern}),
                 Member("target", &PatchFloatingIpsIDParamsBody::Target)};
};

// The records of this file, compiled once, in floating_ip.cpp.
// clang-format off
#define CORVEL_FLOATING_IP_RECORDS(X) \
  X(FloatingIP)                       \
  X(GetFloatingIpsOKBody)             \
  X(PostFloatingIpsParamsBody)        \
  X(PatchFloatingIpsIDParamsBody)
// clang-format on

}  // namespace corvel::api::models

// Walks the same record list as the CORVEL_RECORD_INSTANCE use in floating_ip.cpp, so a record
// added to the list is covered by both.
CORVEL_FLOATING_IP_RECORDS(CORVEL_RECORD_EXTERN)
