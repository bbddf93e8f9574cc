// Records shared by many others: references, the paging link and the merged
// references of network interfaces and volume attachments.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "api/models/record.h"

namespace corvel::api::models {

// A reference to one resource of the API.
struct ResourceReference {
  std::string Crn;
  std::string Href;
  std::string ID;
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("crn", &ResourceReference::Crn),
                 Member("href", &ResourceReference::Href, Pattern{kUrlPattern}),
                 Member("id", &ResourceReference::ID),
                 Member("name", &ResourceReference::Name, Pattern{kNamePattern})};
};

// A reference by name alone (the zone of create bodies).
struct NameReference {
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("name", &NameReference::Name, Pattern{kNamePattern})};
};

// The link to the next page of a list. It reads any JSON value: a link that
// can't be followed, present but not an object, or with an `href` of a kind
// other than text, is kept as one (`Unusable`) rather than taken for no link,
// which would end the list early. A missing or null `href` reads as empty,
// as a text member's does. It is written as its member list says.
struct Next {
  std::string Href;
  bool Unusable = false;  // not part of the JSON form

  static constexpr auto kMembers = MemberList{Member("href", &Next::Href, Pattern{kUrlPattern})};
  static JsonValue ToJsonValue(const Next& next);
  static platform::Status FromJsonValue(const JsonValue& v, Next& out);
};

struct NetworkInterfaceReferenceAllOf1 {
  std::string PrimaryIPV4Address;

  static constexpr auto kMembers = MemberList{
      Member("primary_ipv4_address", &NetworkInterfaceReferenceAllOf1::PrimaryIPV4Address)};
};

// A network interface with its primary address, one JSON object.
struct NetworkInterfaceReference : ResourceReference, NetworkInterfaceReferenceAllOf1 {
  using AllOfParts = AllOf<ResourceReference, NetworkInterfaceReferenceAllOf1>;
};

struct VolumeAttachmentReferenceAllOf1 {
  std::optional<ResourceReference> Volume;

  static constexpr auto kMembers =
      MemberList{Member("volume", &VolumeAttachmentReferenceAllOf1::Volume)};
};

// A volume attachment with its volume, one JSON object.
struct VolumeAttachmentReference : ResourceReference, VolumeAttachmentReferenceAllOf1 {
  using AllOfParts = AllOf<ResourceReference, VolumeAttachmentReferenceAllOf1>;
};

// The records of this file, compiled once, in shared.cpp.
// clang-format off
#define CORVEL_SHARED_RECORDS(X)     \
  X(ResourceReference)               \
  X(NameReference)                   \
  X(Next)                            \
  X(NetworkInterfaceReferenceAllOf1) \
  X(NetworkInterfaceReference)       \
  X(VolumeAttachmentReferenceAllOf1) \
  X(VolumeAttachmentReference)
// clang-format on

}  // namespace corvel::api::models

CORVEL_SHARED_RECORDS(CORVEL_RECORD_EXTERN)
