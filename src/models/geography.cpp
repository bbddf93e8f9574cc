// The member lists of the regions client's records.
#include "models/geography.h"

namespace corvel::client::models {

using record::Field;
using record::OmitAbsent;
using record::OmitEmpty;

record::Members<Region> MembersOf(const Region*) {
  return {Field("endpoint", &Region::Endpoint), Field("href", &Region::Href),
          Field("name", &Region::Name), Field("status", &Region::Status)};
}

record::Members<GetRegionsOKBody> MembersOf(const GetRegionsOKBody*) {
  return {Field("regions", &GetRegionsOKBody::Regions)};
}

record::Members<ZoneRegion> MembersOf(const ZoneRegion*) {
  return {Field("href", &ZoneRegion::Href), OmitEmpty("name", &ZoneRegion::Name)};
}

record::Members<Zone> MembersOf(const Zone*) {
  return {Field("href", &Zone::Href), Field("name", &Zone::Name), Field("region", &Zone::Region),
          Field("status", &Zone::Status)};
}

record::Members<GetRegionsRegionNameZonesOKBody> MembersOf(const GetRegionsRegionNameZonesOKBody*) {
  return {Field("zones", &GetRegionsRegionNameZonesOKBody::Zones)};
}

record::Members<QuarnerrorErrorsItemsTarget> MembersOf(const QuarnerrorErrorsItemsTarget*) {
  return {Field("name", &QuarnerrorErrorsItemsTarget::Name),
          Field("type", &QuarnerrorErrorsItemsTarget::Type)};
}

record::Members<QuarnerrorErrorsItems> MembersOf(const QuarnerrorErrorsItems*) {
  return {Field("code", &QuarnerrorErrorsItems::Code),
          Field("message", &QuarnerrorErrorsItems::Message),
          OmitEmpty("more_info", &QuarnerrorErrorsItems::MoreInfo),
          OmitAbsent("target", &QuarnerrorErrorsItems::Target)};
}

record::Members<Quarnerror> MembersOf(const Quarnerror*) {
  return {Field("errors", &Quarnerror::Errors), Field("trace", &Quarnerror::Trace)};
}

namespace {

std::string Text(const std::optional<std::string>& text) { return text ? *text : "<nil>"; }

}  // namespace

std::string Describe(const Quarnerror& error) {
  std::string out = "{Errors:";
  if (!error.Errors) {
    out += "[]";
  } else {
    out += "[";
    bool first = true;
    for (const auto& item : *error.Errors) {
      if (!first) out += " ";
      first = false;
      if (!item) {
        out += "<nil>";
        continue;
      }
      out += "{Code:" + Text(item->Code) + " Message:" + Text(item->Message) +
             " MoreInfo:" + item->MoreInfo + " Target:";
      if (item->Target) {
        out += "{Name:" + Text(item->Target->Name) + " Type:" + Text(item->Target->Type) + "}";
      } else {
        out += "<nil>";
      }
      out += "}";
    }
    out += "]";
  }
  return out + " Trace:" + Text(error.Trace) + "}";
}

}  // namespace corvel::client::models
