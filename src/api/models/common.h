// Small records that several record families share by shape: page links,
// tags, zone parts and references by identifier, CRN and name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "api/models/shared.h"

namespace corvel::api::models {

// The link to the first page of a list.
struct PageFirst {
  std::string Href;

  static constexpr auto kMembers =
      MemberList{Member("href", &PageFirst::Href, Pattern{kUrlPattern})};
};

// The paging members of every page record, the first page's link being a
// `FirstLink`; a page record derives from it and declares these members
// around its own list, in key order.
template <class FirstLink>
struct PageLinksOf {
  std::optional<FirstLink> First;
  int64_t Limit = 0;
  std::optional<models::Next> Next;
  std::optional<int64_t> TotalCount;

  static constexpr auto kFirst = Member("first", &PageLinksOf::First);
  static constexpr auto kLimit = Member("limit", &PageLinksOf::Limit, Minimum{1}, Maximum{100});
  static constexpr auto kNext = Member("next", &PageLinksOf::Next);
  static constexpr auto kTotalCount = Member("total_count", &PageLinksOf::TotalCount, Minimum{0});
};
using PageLinks = PageLinksOf<PageFirst>;
inline constexpr auto kPageFirst = PageLinks::kFirst;
inline constexpr auto kPageLimit = PageLinks::kLimit;
inline constexpr auto kPageNext = PageLinks::kNext;
inline constexpr auto kPageTotalCount = PageLinks::kTotalCount;

// The tags of one resource.
struct TagsBody {
  std::vector<std::string> Tags;

  static constexpr auto kMembers = MemberList{Member("tags", &TagsBody::Tags)};
};

// A zone (or region) named by its URL and name.
struct ZonePart {
  std::string Href;
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("href", &ZonePart::Href, Pattern{kUrlPattern}),
                 Member("name", &ZonePart::Name, Pattern{kNamePattern})};
};

// A resource named by its identifier alone.
struct IDReference {
  std::string ID;

  static constexpr auto kMembers = MemberList{Member("id", &IDReference::ID)};
};

// A resource named by CRN, identifier or name (only the name is checked).
struct CrnIDNameReference {
  std::string Crn;
  std::string ID;
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("crn", &CrnIDNameReference::Crn), Member("id", &CrnIDNameReference::ID),
                 Member("name", &CrnIDNameReference::Name, Pattern{kNamePattern})};
};

// A body that renames a resource (VPCs, gateways, ACLs, security groups).
struct RenameBody {
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("name", &RenameBody::Name, Pattern{kNamePattern})};
};

// A network interface with its primary address, as a plain record (the
// checks of href and name, no merging).
struct InterfaceReference {
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;
  std::string PrimaryIPV4Address;

  static constexpr auto kMembers =
      MemberList{Member("crn", &InterfaceReference::Crn),
                 Member("href", &InterfaceReference::Href, Pattern{kUrlPattern}),
                 Member("id", &InterfaceReference::ID),
                 Member("name", &InterfaceReference::Name, Pattern{kNamePattern}),
                 Member("primary_ipv4_address", &InterfaceReference::PrimaryIPV4Address)};
};

// The records of this file, compiled once, in common.cpp.
// clang-format off
#define CORVEL_COMMON_RECORDS(X) \
  X(PageFirst)                   \
  X(TagsBody)                    \
  X(ZonePart)                    \
  X(IDReference)                 \
  X(CrnIDNameReference)          \
  X(RenameBody)                  \
  X(InterfaceReference)
// clang-format on

}  // namespace corvel::api::models

CORVEL_COMMON_RECORDS(CORVEL_RECORD_EXTERN)
