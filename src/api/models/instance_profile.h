// Instance profile records: the profile and the page of the profile list.
#pragma once

#include <string>

#include "api/models/common.h"

namespace corvel::api::models {

// A size and kind of virtual server that an instance is created with.
struct InstanceProfile {
  std::string Crn;
  std::string Family;
  models::Generation Generation;
  std::string Href;
  std::string Name;

  static constexpr auto kMembers =
      MemberList{Member("crn", &InstanceProfile::Crn), Member("family", &InstanceProfile::Family),
                 Member("generation", &InstanceProfile::Generation),
                 Member("href", &InstanceProfile::Href, Pattern{kUrlPattern}),
                 Member("name", &InstanceProfile::Name, Pattern{kNamePattern})};
};

// The link to the first page of profiles: whatever JSON value the API sends,
// never checked.
struct GetInstanceProfilesOKBodyFirst {
  AnyValue Href;

  static constexpr auto kMembers =
      MemberList{Member("href", &GetInstanceProfilesOKBodyFirst::Href)};
};

using GetInstanceProfilesOKBodyProfiles = NamedList<InstanceProfile>;

// One page of the profile list.
struct GetInstanceProfilesOKBody : PageLinksOf<GetInstanceProfilesOKBodyFirst> {
  GetInstanceProfilesOKBodyProfiles Profiles;

  static constexpr auto kMembers = MemberList{
      kFirst, kLimit, kNext, Member("profiles", &GetInstanceProfilesOKBody::Profiles), kTotalCount};
};

// The records of this file, compiled once, in instance_profile.cpp.
// clang-format off
#define CORVEL_INSTANCE_PROFILE_RECORDS(X) \
  X(InstanceProfile)                       \
  X(GetInstanceProfilesOKBodyFirst)        \
  X(GetInstanceProfilesOKBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_INSTANCE_PROFILE_RECORDS(CORVEL_RECORD_EXTERN)
