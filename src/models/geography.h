// The regions client's records: regions, zones and the error document of the
// region and zone reads, each declared as one member list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/generation.h"
#include "models/record_codecs.h"
#include "platform/validation.h"

namespace corvel::client::models {

namespace record = sdk::models::record;
using platform::validation::Formats;
using platform::validation::ValidationResult;

// A list that may be absent (null) or empty; each item may be null.
template <class T>
using NullableList = std::optional<std::vector<std::optional<T>>>;

// A region of the API. Every text is always written, also when empty.
struct Region {
  std::string Endpoint;
  std::string Href;
  std::string Name;
  std::string Status;
};
record::Members<Region> MembersOf(const Region*);

// The answer to the list of regions.
struct GetRegionsOKBody {
  NullableList<Region> Regions;
};
record::Members<GetRegionsOKBody> MembersOf(const GetRegionsOKBody*);

// The region that a zone belongs to.
struct ZoneRegion {
  std::optional<std::string> Href;
  std::string Name;  // left out when empty
};
record::Members<ZoneRegion> MembersOf(const ZoneRegion*);

// A zone of a region.
struct Zone {
  std::optional<std::string> Href;
  std::optional<std::string> Name;
  std::optional<ZoneRegion> Region;
  std::optional<std::string> Status;
};
record::Members<Zone> MembersOf(const Zone*);

// The answer to the list of a region's zones.
struct GetRegionsRegionNameZonesOKBody {
  NullableList<Zone> Zones;
};
record::Members<GetRegionsRegionNameZonesOKBody> MembersOf(const GetRegionsRegionNameZonesOKBody*);

// What an error refers to.
struct QuarnerrorErrorsItemsTarget {
  std::optional<std::string> Name;
  std::optional<std::string> Type;
};
record::Members<QuarnerrorErrorsItemsTarget> MembersOf(const QuarnerrorErrorsItemsTarget*);

// One error of the error document.
struct QuarnerrorErrorsItems {
  std::optional<std::string> Code;
  std::optional<std::string> Message;
  std::string MoreInfo;                               // left out when empty
  std::optional<QuarnerrorErrorsItemsTarget> Target;  // left out when absent
};
record::Members<QuarnerrorErrorsItems> MembersOf(const QuarnerrorErrorsItems*);

// The error document.
struct Quarnerror {
  NullableList<QuarnerrorErrorsItems> Errors;
  std::optional<std::string> Trace;  // a UUID
};
record::Members<Quarnerror> MembersOf(const Quarnerror*);

// The record written with its field names and values on one line, for error
// texts: {Errors:[{Code:not_found Message:...}] Trace:...}.
std::string Describe(const Quarnerror& error);

// The checks of each record, field by field in field order; a field's steps
// stop at the first that fails. No failure: none; else one composite failure
// holding at most one failure per field. A nested record's failure and a
// list's first failing item's failure stand as the field's failure unchanged.
ValidationResult Validate(const Region& region, const Formats& formats = {});
ValidationResult Validate(const GetRegionsOKBody& body, const Formats& formats = {});
ValidationResult Validate(const ZoneRegion& region, const Formats& formats = {});
ValidationResult Validate(const Zone& zone, const Formats& formats = {});
ValidationResult Validate(const GetRegionsRegionNameZonesOKBody& body, const Formats& formats = {});
ValidationResult Validate(const QuarnerrorErrorsItemsTarget& target, const Formats& formats = {});
ValidationResult Validate(const QuarnerrorErrorsItems& item, const Formats& formats = {});
ValidationResult Validate(const Quarnerror& error, const Formats& formats = {});

}  // namespace corvel::client::models
