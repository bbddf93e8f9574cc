// The regions client's records: regions, zones and the error document of the
// region and zone reads, each declared as one member list. Unlike the API
// records, most of their members are required and written also when unset.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "models/allowed_values.h"
#include "models/generation.h"
#include "platform/record.h"
#include "platform/validation.h"

namespace corvel::client::models {

using platform::record::EachItem;
using platform::record::Format;
using platform::record::FromJson;
using platform::record::MarshalBinary;
using platform::record::Member;
using platform::record::NamedList;
using platform::record::Pattern;
using platform::record::Required;
using platform::record::ToJson;
using platform::record::UnmarshalBinary;
using platform::record::Validate;
using platform::validation::Formats;
using platform::validation::kCodePattern;
using platform::validation::kNamePattern;
using platform::validation::kUrlPattern;
using platform::validation::ValidationResult;

// A list that may be absent (null) or empty; each item may be null.
template <class T>
using NullableList = std::optional<NamedList<T>>;

// A member whose value must equal one of the values of one of the regions
// client's tables exactly (letter case counts).
struct OneOf {
  int table;
  ValidationResult Test(std::string_view key, std::string_view value) const;
};

// A region of the API.
struct Region {
  std::string Endpoint;
  std::string Href;
  std::string Name;
  std::string Status;

  static constexpr auto kMembers =
      std::tuple{Member("endpoint", &Region::Endpoint, Required{}),
                 Member("href", &Region::Href, Required{}, Pattern{kUrlPattern}),
                 Member("name", &Region::Name, Required{}, Pattern{kNamePattern}),
                 Member("status", &Region::Status, Required{}, OneOf{kRegionStatus})};
};

// The answer to the list of regions.
struct GetRegionsOKBody {
  NullableList<Region> Regions;

  static constexpr auto kMembers =
      std::tuple{Member("regions", &GetRegionsOKBody::Regions, Required{}, EachItem{})};
};

// The region that a zone belongs to.
struct ZoneRegion {
  std::optional<std::string> Href;
  std::string Name;

  static constexpr auto kMembers =
      std::tuple{Member("href", &ZoneRegion::Href, Required{}, Pattern{kUrlPattern}),
                 Member("name", &ZoneRegion::Name, Pattern{kNamePattern})};
};

// A zone of a region.
struct Zone {
  std::optional<std::string> Href;
  std::optional<std::string> Name;
  std::optional<ZoneRegion> Region;
  std::optional<std::string> Status;

  static constexpr auto kMembers =
      std::tuple{Member("href", &Zone::Href, Required{}, Pattern{kUrlPattern}),
                 Member("name", &Zone::Name, Required{}, Pattern{kNamePattern}),
                 Member("region", &Zone::Region, Required{}),
                 Member("status", &Zone::Status, Required{}, OneOf{kZoneStatus})};
};

// The answer to the list of a region's zones.
struct GetRegionsRegionNameZonesOKBody {
  NullableList<Zone> Zones;

  static constexpr auto kMembers =
      std::tuple{Member("zones", &GetRegionsRegionNameZonesOKBody::Zones, Required{}, EachItem{})};
};

// What an error refers to.
struct QuarnerrorErrorsItemsTarget {
  std::optional<std::string> Name;
  std::optional<std::string> Type;

  static constexpr auto kMembers =
      std::tuple{Member("name", &QuarnerrorErrorsItemsTarget::Name, Required{}),
                 Member("type", &QuarnerrorErrorsItemsTarget::Type, Required{},
                        OneOf{kQuarnerrorErrorsItemsTargetType})};
};

// One error of the error document.
struct QuarnerrorErrorsItems {
  std::optional<std::string> Code;
  std::optional<std::string> Message;
  std::string MoreInfo;
  std::optional<QuarnerrorErrorsItemsTarget> Target;

  static constexpr auto kMembers =
      std::tuple{Member("code", &QuarnerrorErrorsItems::Code, Required{}, Pattern{kCodePattern}),
                 Member("message", &QuarnerrorErrorsItems::Message, Required{}),
                 Member("more_info", &QuarnerrorErrorsItems::MoreInfo, Pattern{kUrlPattern}),
                 Member("target", &QuarnerrorErrorsItems::Target)};
};

// The error document.
struct Quarnerror {
  NullableList<QuarnerrorErrorsItems> Errors;
  std::optional<std::string> Trace;  // a UUID

  static constexpr auto kMembers =
      std::tuple{Member("errors", &Quarnerror::Errors, Required{}, EachItem{}),
                 Member("trace", &Quarnerror::Trace, Required{}, Format{"uuid"})};
};

// The record written with its field names and values on one line, for error
// texts: {Errors:[{Code:not_found Message:...}] Trace:...}.
std::string Describe(const Quarnerror& error);

}  // namespace corvel::client::models
