// Region and zone records and their unpaged lists.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "api/models/common.h"

namespace corvel::api::models {

// One region.
struct Region {
  std::string Endpoint;
  std::string Href;
  std::string Name;
  std::string Status;

  static constexpr auto kMembers = MemberList{
      Member("endpoint", &Region::Endpoint), Member("href", &Region::Href, Pattern{kUrlPattern}),
      Member("name", &Region::Name, Pattern{kNamePattern}),
      Member("status", &Region::Status, OneOf{kRegionStatus})};
};

using ZoneRegion = ZonePart;

// One zone of a region.
struct Zone {
  std::string Href;
  std::string Name;
  std::optional<ZoneRegion> Region;
  std::string Status;

  static constexpr auto kMembers = MemberList{Member("href", &Zone::Href, Pattern{kUrlPattern}),
                                              Member("name", &Zone::Name, Pattern{kNamePattern}),
                                              Member("region", &Zone::Region),
                                              Member("status", &Zone::Status, OneOf{kZoneStatus})};
};

using GetRegionsOKBodyRegions = NamedList<Region>;

// All regions.
struct GetRegionsOKBody {
  GetRegionsOKBodyRegions Regions;

  static constexpr auto kMembers = MemberList{Member("regions", &GetRegionsOKBody::Regions)};
};

using GetRegionsRegionNameZonesOKBodyZones = NamedList<Zone>;

// All zones of one region.
struct GetRegionsRegionNameZonesOKBody {
  GetRegionsRegionNameZonesOKBodyZones Zones;

  static constexpr auto kMembers =
      MemberList{Member("zones", &GetRegionsRegionNameZonesOKBody::Zones)};
};

// The records of this file, compiled once, in geography.cpp.
// clang-format off
#define CORVEL_GEOGRAPHY_RECORDS(X)  \
  X(Region)                          \
  X(Zone)                            \
  X(GetRegionsOKBody)                \
  X(GetRegionsRegionNameZonesOKBody)
// clang-format on

}  // namespace corvel::api::models

CORVEL_GEOGRAPHY_RECORDS(CORVEL_RECORD_EXTERN)
