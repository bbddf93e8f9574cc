// The host's records kept in its configuration documents.
#pragma once

#include <cstdint>
#include <string>

namespace corvel::sdk::models {

struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;
  friend bool operator==(const Account&, const Account&) = default;
};

struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;
  friend bool operator==(const ResourceGroup&, const ResourceGroup&) = default;
};

// The host's targeted region; stored as the keys RegionID, Region and RegionType.
struct Region {
  std::string ID;
  std::string Name;
  std::string Type;
  friend bool operator==(const Region&, const Region&) = default;
};

struct PluginRepo {
  std::string Name;
  std::string URL;
  friend bool operator==(const PluginRepo&, const PluginRepo&) = default;
};

// JSON keys in comments where they differ from the field name.
struct QuotaFields {
  std::string GUID;                      // "guid", left out when empty
  std::string Name;                      // "name"
  int64_t MemoryLimitInMB = 0;           // "memory_limit"
  int64_t InstanceMemoryLimitInMB = 0;   // "instance_memory_limit"
  int32_t RoutesLimit = 0;               // "total_routes"
  int32_t ServicesLimit = 0;             // "total_services"
  bool NonBasicServicesAllowed = false;  // "non_basic_services_allowed"
  int32_t AppInstanceLimit = 0;          // "app_instance_limit"
  friend bool operator==(const QuotaFields&, const QuotaFields&) = default;
};

struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;
  friend bool operator==(const OrganizationFields&, const OrganizationFields&) = default;
};

struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;
  friend bool operator==(const SpaceFields&, const SpaceFields&) = default;
};

}  // namespace corvel::sdk::models
