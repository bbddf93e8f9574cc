// The regions client: the four geography reads of the regional API over the
// plug-in's own REST client, each a parameter record that fills the path, a
// reader that judges the answer by its status, and typed answer records.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/api_client.h"
#include "models/geography.h"
#include "platform/result.h"
#include "sdk/plugin/plugin_context.h"

namespace corvel::client::geography {

// Error kinds of the answer records in platform::Error::kind.
inline constexpr int kNotFoundError = 5311;
inline constexpr int kInternalServerError = 5312;

// One path value as one escaped segment; "." and ".." are escaped too, so
// that no value can step out of its place in the path.
std::string PathSegment(std::string_view value);

// A path value of a parameter record under its placeholder's name. An
// operation refuses, before any request, a value that is empty, "." or "..":
// such a path would name another resource (an empty region name lists the
// regions instead of showing one).
struct PathValue {
  std::string_view name;
  std::string_view value;
};

struct GetRegionsParams final : RequestBuilder {
  std::string PopulatePath(const std::string& path) const override { return path; }
  void PopulateRequest(sdk::rest::Request&) const override {}
  std::vector<PathValue> PathValues() const { return {}; }
};

struct GetRegionsNameParams final : RequestBuilder {
  std::string Name;
  std::string PopulatePath(const std::string& path) const override;
  void PopulateRequest(sdk::rest::Request&) const override {}
  std::vector<PathValue> PathValues() const { return {{"name", Name}}; }
};

struct GetRegionsRegionNameZonesParams final : RequestBuilder {
  std::string RegionName;
  std::string PopulatePath(const std::string& path) const override;
  void PopulateRequest(sdk::rest::Request&) const override {}
  std::vector<PathValue> PathValues() const { return {{"region_name", RegionName}}; }
};

struct GetRegionsRegionNameZonesZoneNameParams final : RequestBuilder {
  std::string RegionName;
  std::string ZoneName;
  std::string PopulatePath(const std::string& path) const override;
  void PopulateRequest(sdk::rest::Request&) const override {}
  std::vector<PathValue> PathValues() const {
    return {{"region_name", RegionName}, {"zone_name", ZoneName}};
  }
};

// The success records: the decoded payload of a 200 answer.
struct GetRegionsOK {
  models::GetRegionsOKBody Payload;
};
struct GetRegionsNameOK {
  models::Region Payload;
};
struct GetRegionsRegionNameZonesOK {
  models::GetRegionsRegionNameZonesOKBody Payload;
};
struct GetRegionsRegionNameZonesZoneNameOK {
  models::Zone Payload;
};

// An error status an operation knows, with the error document it carried.
struct StatusErrorKind {
  int status;
  std::string_view path;  // the template, e.g. "/regions/{name}"
  std::string_view name;  // e.g. "getRegionsNameNotFound"
};
struct StatusError {
  StatusErrorKind kind;
  models::Quarnerror Payload;
  // "[GET <path>][<status>] <name>  <payload with field names>"
  std::string Error() const;
  platform::Error ToError() const;
};

// Reads an answer: 200 into the success record `OK`, a known error status
// into a StatusError, any other status into the usage-analytics ServerError
// holding the status and the whole body.
template <class OK>
class Reader final : public ResponseReader {
 public:
  explicit Reader(std::span<const StatusErrorKind> errors) : errors_(errors) {}
  platform::Status Read(const platform::HttpResponse& response) override;
  OK& Result() { return ok_; }

 private:
  std::span<const StatusErrorKind> errors_;
  OK ok_;
};

// Decodes a body into `record`: an empty body leaves it empty; a body that
// is not JSON of the record's shape is the decoding failure.
template <class T>
platform::Status DecodeBody(const std::string& body, T& record);

class Client {
 public:
  explicit Client(APIClient client) : client_(std::move(client)) {}

  platform::Result<GetRegionsOK> GetRegions(const GetRegionsParams* params);
  platform::Result<GetRegionsNameOK> GetRegionsName(const GetRegionsNameParams* params);
  platform::Result<GetRegionsRegionNameZonesOK> GetRegionsRegionNameZones(
      const GetRegionsRegionNameZonesParams* params);
  platform::Result<GetRegionsRegionNameZonesZoneNameOK> GetRegionsRegionNameZonesZoneName(
      const GetRegionsRegionNameZonesZoneNameParams* params);

  APIClient& api() { return client_; }

 private:
  template <class OK, class Params>
  platform::Result<OK> Run(std::string_view operation, std::string_view path, const Params* params,
                           std::span<const StatusErrorKind> errors);

  APIClient client_;
};

// A client whose requests each make their own HTTP client when `http_client`
// is null, against `base_url`.
Client NewClient(sdk::plugin::PluginContext& context,
                 std::shared_ptr<platform::HttpTransport> http_client, const std::string& base_url);

}  // namespace corvel::client::geography
