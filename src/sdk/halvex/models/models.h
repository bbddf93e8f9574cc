// The host's records kept in its configuration documents, each with its
// member list (every member written, also when unset, unless it says so).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/record.h"

namespace corvel::sdk::models {

using platform::record::Always;
using platform::record::Member;

// Each record here has two descriptions of its JSON keys: kMembers below for platform::record, and
// its MembersOf list in models_json.cpp. Both name the same keys in the same order, so a renamed
// or added field has to be changed in both places.
struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;
  // A static constexpr tuple: it is not part of the object and takes no part in the defaulted
  // comparison.
  static constexpr auto kMembers =
      std::tuple{Member("GUID", &Account::GUID, Always{}), Member("Name", &Account::Name, Always{}),
                 Member("Owner", &Account::Owner, Always{})};
  // Defaulted: compares GUID, Name and Owner in declaration order, each by string equality.
  friend bool operator==(const Account&, const Account&) = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  // Starts false, and the record engine leaves a member whose key is missing untouched, so a
  // document without "Default" reads as false into a fresh record.
  bool Default = false;
  std::string QuotaID;
  static constexpr auto kMembers = std::tuple{Member("GUID", &ResourceGroup::GUID, Always{}),
                                              Member("Name", &ResourceGroup::Name, Always{}),
                                              Member("State", &ResourceGroup::State, Always{}),
                                              Member("Default", &ResourceGroup::Default, Always{}),
                                              Member("QuotaID", &ResourceGroup::QuotaID, Always{})};
  friend bool operator==(const ResourceGroup&, const ResourceGroup&) = default;
};

// The host's targeted region; stored as the keys RegionID, Region and RegionType.
struct Region {
  // Region has neither kMembers nor a MembersOf overload, so record::Codec cannot treat it as a
  // RecordType.
  std::string ID;
  std::string Name;
  std::string Type;
  friend bool operator==(const Region&, const Region&) = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;
  static constexpr auto kMembers = std::tuple{Member("Name", &PluginRepo::Name, Always{}),
                                              Member("URL", &PluginRepo::URL, Always{})};
  friend bool operator==(const PluginRepo&, const PluginRepo&) = default;
};

// The guid is left out when empty.
struct QuotaFields {
  std::string GUID;
  std::string Name;
  int64_t MemoryLimitInMB = 0;
  int64_t InstanceMemoryLimitInMB = 0;
  // The limits are 32-bit while the memory values above are 64-bit; the record engine rejects,
  // with KindError, any JSON number that does not fit the member's width, and leaves the member as
  // it was.
  int32_t RoutesLimit = 0;
  int32_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  int32_t AppInstanceLimit = 0;
  // Keys here are lower-case with underscores, unlike the other records; GUID alone is given
  // without Always{}, the marker every member that is written even when unset carries.
  static constexpr auto kMembers = std::tuple{
      Member("guid", &QuotaFields::GUID),
      Member("name", &QuotaFields::Name, Always{}),
      Member("memory_limit", &QuotaFields::MemoryLimitInMB, Always{}),
      Member("instance_memory_limit", &QuotaFields::InstanceMemoryLimitInMB, Always{}),
      Member("total_routes", &QuotaFields::RoutesLimit, Always{}),
      Member("total_services", &QuotaFields::ServicesLimit, Always{}),
      Member("non_basic_services_allowed", &QuotaFields::NonBasicServicesAllowed, Always{}),
      Member("app_instance_limit", &QuotaFields::AppInstanceLimit, Always{})};
  friend bool operator==(const QuotaFields&, const QuotaFields&) = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  // A nested record; the defaulted comparison below compares it through QuotaFields' own
  // operator==, and in models_json.cpp it is read and written as a nested object whose own empty
  // guid is dropped.
  QuotaFields QuotaDefinition;
  static constexpr auto kMembers =
      std::tuple{Member("GUID", &OrganizationFields::GUID, Always{}),
                 Member("Name", &OrganizationFields::Name, Always{}),
                 Member("QuotaDefinition", &OrganizationFields::QuotaDefinition, Always{})};
  friend bool operator==(const OrganizationFields&, const OrganizationFields&) = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;
  static constexpr auto kMembers = std::tuple{Member("GUID", &SpaceFields::GUID, Always{}),
                                              Member("Name", &SpaceFields::Name, Always{}),
                                              Member("AllowSSH", &SpaceFields::AllowSSH, Always{})};
  friend bool operator==(const SpaceFields&, const SpaceFields&) = default;
};

}  // namespace corvel::sdk::models
