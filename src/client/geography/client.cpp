// The regions client's operations.
#include "client/geography/client.h"

#include "platform/json.h"
#include "platform/url.h"
#include "sdk/analytics/server_error.h"

namespace corvel::client::geography {

using platform::Error;
using platform::Result;
using platform::Status;

namespace {

// The paths and the error statuses of the four reads.
constexpr std::string_view kRegions = "/regions";
constexpr std::string_view kRegion = "/regions/{name}";
constexpr std::string_view kZones = "/regions/{region_name}/zones";
constexpr std::string_view kZone = "/regions/{region_name}/zones/{zone_name}";

// Reader walks each table in order and the first entry whose status equals the answer's wins; the
// path is the unfilled template, so error text shows "/regions/{name}", not the requested name.
constexpr StatusErrorKind kRegionsErrors[] = {
    {500, kRegions, "getRegionsInternalServerError"},
};
constexpr StatusErrorKind kRegionErrors[] = {
    {404, kRegion, "getRegionsNameNotFound"},
    {500, kRegion, "getRegionsNameInternalServerError"},
};
constexpr StatusErrorKind kZonesErrors[] = {
    {404, kZones, "getRegionsRegionNameZonesNotFound"},
    {500, kZones, "getRegionsRegionNameZonesInternalServerError"},
};
constexpr StatusErrorKind kZoneErrors[] = {
    {404, kZone, "getRegionsRegionNameZonesZoneNameNotFound"},
    {500, kZone, "getRegionsRegionNameZonesZoneNameInternalServerError"},
};

// Every occurrence of `placeholder` in `path` replaced by `value` as one segment.
std::string Fill(std::string path, std::string_view placeholder, std::string_view value) {
  // The segment is escaped once, before the loop, so every occurrence of the placeholder gets the
  // same text.
  const std::string segment = PathSegment(value);
  // The next search starts after the inserted segment, so text inside a value is never searched
  // again; a value spelled "{name}" is not replaced over and over.
  for (size_t at = path.find(placeholder); at != std::string::npos;
       at = path.find(placeholder, at + segment.size())) {
    path.replace(at, placeholder.size(), segment);
  }
  return path;
}

}  // namespace

std::string PathSegment(std::string_view value) {
  // Dot segments are turned into percent escapes so a value of "." or ".." can't be read as the
  // current or parent path step.
  if (value == ".") return "%2E";
  if (value == "..") return "%2E%2E";
  return platform::url::PathEscape(value);
}

std::string GetRegionsNameParams::PopulatePath(const std::string& path) const {
  return Fill(path, "{name}", Name);
}

std::string GetRegionsRegionNameZonesParams::PopulatePath(const std::string& path) const {
  return Fill(path, "{region_name}", RegionName);
}

std::string GetRegionsRegionNameZonesZoneNameParams::PopulatePath(const std::string& path) const {
  // The zone placeholder is filled in the path already holding the region; for values with nothing
  // to escape, "eu-1" and "z2" give "/regions/eu-1/zones/z2".
  return Fill(Fill(path, "{region_name}", RegionName), "{zone_name}", ZoneName);
}

std::string StatusError::Error() const {
  // Example: a 404 from GetRegionsName gives "[GET /regions/{name}][404] getRegionsNameNotFound  "
  // followed by the described error document.
  return "[GET " + std::string(kind.path) + "][" + std::to_string(kind.status) + "] " +
         std::string(kind.name) + "  " + models::Describe(Payload);
}

platform::Error StatusError::ToError() const {
  // 404 maps to kNotFoundError; any other status, which here can only be 500, maps to
  // kInternalServerError.
  return platform::Error(Error(), kind.status == 404 ? kNotFoundError : kInternalServerError);
}

template <class T>
Status DecodeBody(const std::string& body, T& record) {
  // The record is reset first, so an empty body or a failed parse never leaves fields from an
  // earlier value.
  record = T{};
  // An empty body succeeds with the default record, so an error status without a document still
  // becomes a StatusError.
  if (body.empty()) return {};
  auto value = platform::json::Parse(body);
  if (!value) return value.error();
  return platform::record::FromJson(*value, record);
}

// A success must hold its record: an empty body, null, a list, a number or a
// text would pass for an empty one.
template <class T>
Status DecodeRecord(const std::string& body, T& record) {
  record = T{};
  // Unlike DecodeBody, an empty body here is a failure, since a 200 must carry the record.
  if (body.empty()) return Error("the API's answer holds no record: its body is empty");
  auto value = platform::json::Parse(body);
  if (!value) return value.error();
  if (!value->is_object()) {
    return Error("the API's answer holds no record: its body is not a JSON object");
  }
  return platform::record::FromJson(*value, record);
}

template <class OK>
Status Reader<OK>::Read(const platform::HttpResponse& response) {
  if (response.status_code == 200) return DecodeRecord(response.body, ok_.Payload);
  for (const StatusErrorKind& kind : errors_) {
    if (kind.status != response.status_code) continue;
    StatusError error{kind, {}};
    // If the error document can't be decoded, the decoding failure is returned instead of the
    // status error.
    if (auto s = DecodeBody(response.body, error.Payload); !s) return s;
    return error.ToError();
  }
  // A status in no table, such as 403 or 502, falls through to the analytics ServerError.
  return sdk::analytics::ServerError{response.status_code, response.body}.ToError();
}

template <class OK, class Params>
Result<OK> Client::Run(std::string_view operation, std::string_view path, const Params* params,
                       std::span<const StatusErrorKind> errors) {
  // A null params pointer is refused before any path value is read.
  if (params == nullptr) return Error("parameter cannot be nil");
  for (const PathValue& v : params->PathValues()) {
    const std::string refused = "refused to send " + std::string(operation) +
                                ": the path value \"" + std::string(v.name) + "\" ";
    // Example: GetRegionsName with an empty Name fails with: refused to send GetRegionsName: the
    // path value "name" is empty.
    if (v.value.empty()) return Error(refused + "is empty");
    if (v.value == "." || v.value == "..") {
      return Error(refused + "can't be \"" + std::string(v.value) + "\"");
    }
  }
  // The reader borrows the operation's error table; the span stays valid because each table is a
  // namespace-scope constant.
  Reader<OK> reader(errors);
  auto response = client_.GET(std::string(path), *params, &reader);
  if (!response) return response.error();
  // The reader dies when Run returns, so its record is moved out, not copied.
  return std::move(reader.Result());
}

Result<GetRegionsOK> Client::GetRegions(const GetRegionsParams* params) {
  // GetRegionsParams has no path values, so only the null check applies.
  return Run<GetRegionsOK>("GetRegions", kRegions, params, kRegionsErrors);
}

Result<GetRegionsNameOK> Client::GetRegionsName(const GetRegionsNameParams* params) {
  return Run<GetRegionsNameOK>("GetRegionsName", kRegion, params, kRegionErrors);
}

Result<GetRegionsRegionNameZonesOK> Client::GetRegionsRegionNameZones(
    const GetRegionsRegionNameZonesParams* params) {
  return Run<GetRegionsRegionNameZonesOK>("GetRegionsRegionNameZones", kZones, params,
                                          kZonesErrors);
}

Result<GetRegionsRegionNameZonesZoneNameOK> Client::GetRegionsRegionNameZonesZoneName(
    const GetRegionsRegionNameZonesZoneNameParams* params) {
  return Run<GetRegionsRegionNameZonesZoneNameOK>("GetRegionsRegionNameZonesZoneName", kZone,
                                                  params, kZoneErrors);
}

Client NewClient(sdk::plugin::PluginContext& context,
                 std::shared_ptr<platform::HttpTransport> http_client,
                 const std::string& base_url) {
  APIClient api(context);
  api.HTTPClient = std::move(http_client);
  // base_url is captured by value, so the lambda keeps its own copy after the caller's string is
  // gone.
  api.BaseURL = [base_url] { return base_url; };
  return Client(std::move(api));
}

// Read is defined only in this file, so its code is emitted here for each of the four success
// records.
template class Reader<GetRegionsOK>;
template class Reader<GetRegionsNameOK>;
template class Reader<GetRegionsRegionNameZonesOK>;
template class Reader<GetRegionsRegionNameZonesZoneNameOK>;

}  // namespace corvel::client::geography
