// Parameter records: each operation's record is its list of fields, each field
// a small declared piece that knows its member, accessors and wire name.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/runtime/operation.h"
#include "api/runtime/record_codec.h"

namespace corvel::api::runtime {

// A parameter record: the operation's fields (in byte order of their names),
// then the time-out, the context and the HTTP client. `Op` keeps the records
// of different operations distinct types.
template <class Op, template <class> class... Fields>
class Params : public ParamWriter, public Fields<Params<Op, Fields...>>... {
 public:
  int64_t timeout = kDefaultTimeout.count();  // nanoseconds
  std::shared_ptr<runtime::Context> Context;
  std::shared_ptr<HttpSender> HTTPClient;

  Params& WithTimeout(std::chrono::nanoseconds t) {
    SetTimeout(t);
    return *this;
  }
  void SetTimeout(std::chrono::nanoseconds t) { timeout = t.count(); }
  Params& WithContext(std::shared_ptr<runtime::Context> c) {
    SetContext(std::move(c));
    return *this;
  }
  void SetContext(std::shared_ptr<runtime::Context> c) { Context = std::move(c); }
  Params& WithHTTPClient(std::shared_ptr<HttpSender> client) {
    SetHTTPClient(std::move(client));
    return *this;
  }
  void SetHTTPClient(std::shared_ptr<HttpSender> client) { HTTPClient = std::move(client); }

  // The time-out first, then every field in order; the first failure stops.
  Status WriteToRequest(ClientRequest& request, const Formats*) const override {
    Status st = request.SetTimeout(std::chrono::nanoseconds(timeout));
    if (!st) return st;
    (void)((st = static_cast<const Fields<Params>&>(*this).WriteField(request), st.ok()) && ...);
    return st;
  }
};

namespace fields {

// Writes an optional query value: sent only when present and not empty.
inline Status WriteQuery(ClientRequest& r, std::string_view key,
                         const std::optional<std::string>& v) {
  if (!v || v->empty()) return {};
  return r.SetQueryParam(key, {*v});
}

// The request body: `Body`, a reference to a body record, sent when present.
template <class B>
struct BodyOf {
  template <class D>
  struct Field {
    std::shared_ptr<B> Body;
    D& WithBody(std::shared_ptr<B> b) {
      Body = std::move(b);
      return static_cast<D&>(*this);
    }
    void SetBody(std::shared_ptr<B> b) { Body = std::move(b); }
    Status WriteField(ClientRequest& r) const {
      if (!Body) return {};
      return r.SetBodyParam(RecordCodec<B>::Write(*Body));
    }
  };
};

// `Limit`: an optional 32-bit integer, 50 in a record made with the defaults.
template <class D>
struct QueryLimit {
  std::optional<int32_t> Limit = 50;
  D& WithLimit(std::optional<int32_t> v) {
    Limit = v;
    return static_cast<D&>(*this);
  }
  void SetLimit(std::optional<int32_t> v) { Limit = v; }
  Status WriteField(ClientRequest& r) const {
    if (!Limit) return {};
    return r.SetQueryParam("limit", {std::to_string(*Limit)});
  }
};

}  // namespace fields

// A path field: text, always written. Declares the mixin Path<Name>.
#define CORVEL_PATH_FIELD(Name, wire)                                                       \
  template <class D>                                                                        \
  struct Path##Name {                                                                       \
    std::string Name;                                                                       \
    D& With##Name(std::string v) {                                                          \
      Name = std::move(v);                                                                  \
      return static_cast<D&>(*this);                                                        \
    }                                                                                       \
    void Set##Name(std::string v) { Name = std::move(v); }                                  \
    ::corvel::platform::Status WriteField(::corvel::api::runtime::ClientRequest& r) const { \
      return r.SetPathParam(wire, Name);                                                    \
    }                                                                                       \
  };

// A query field: optional text, written when present and not empty.
#define CORVEL_QUERY_FIELD(Name, wire)                                                      \
  template <class D>                                                                        \
  struct Query##Name {                                                                      \
    std::optional<std::string> Name;                                                        \
    D& With##Name(std::optional<std::string> v) {                                           \
      Name = std::move(v);                                                                  \
      return static_cast<D&>(*this);                                                        \
    }                                                                                       \
    void Set##Name(std::optional<std::string> v) { Name = std::move(v); }                   \
    ::corvel::platform::Status WriteField(::corvel::api::runtime::ClientRequest& r) const { \
      return ::corvel::api::runtime::fields::WriteQuery(r, wire, Name);                     \
    }                                                                                       \
  };

// The fields of the operations, each declared once for every area.
namespace fields {
CORVEL_PATH_FIELD(ID, "id")
CORVEL_PATH_FIELD(TagName, "tag_name")
CORVEL_PATH_FIELD(Name, "name")
CORVEL_QUERY_FIELD(Start, "start")
CORVEL_QUERY_FIELD(Tag, "tag")
CORVEL_QUERY_FIELD(ResourceGroupID, "resource_group.id")
CORVEL_QUERY_FIELD(ZoneName, "zone.name")
CORVEL_QUERY_FIELD(VpcCrn, "vpc.crn")
CORVEL_QUERY_FIELD(VpcID, "vpc.id")
CORVEL_QUERY_FIELD(VpcName, "vpc.name")
CORVEL_PATH_FIELD(VpcID, "vpc_id")
CORVEL_PATH_FIELD(ServerID, "server_id")
CORVEL_PATH_FIELD(SubnetID, "subnet_id")
CORVEL_PATH_FIELD(NetworkACLID, "network_acl_id")
CORVEL_PATH_FIELD(SecurityGroupID, "security_group_id")
CORVEL_PATH_FIELD(VolumeID, "volume_id")
CORVEL_PATH_FIELD(RegionName, "region_name")
CORVEL_PATH_FIELD(ZoneName, "zone_name")
CORVEL_QUERY_FIELD(NetworkACLCrn, "network_acl.crn")
CORVEL_QUERY_FIELD(NetworkACLID, "network_acl.id")
CORVEL_QUERY_FIELD(NetworkACLName, "network_acl.name")
CORVEL_QUERY_FIELD(Direction, "direction")
CORVEL_PATH_FIELD(InstanceID, "instance_id")
CORVEL_PATH_FIELD(NetworkInterfaceID, "network_interface_id")
CORVEL_PATH_FIELD(Address, "address")
CORVEL_QUERY_FIELD(NetworkInterfacesSubnetCrn, "network_interfaces.subnet.crn")
CORVEL_QUERY_FIELD(NetworkInterfacesSubnetID, "network_interfaces.subnet.id")
CORVEL_QUERY_FIELD(NetworkInterfacesSubnetName, "network_interfaces.subnet.name")
CORVEL_QUERY_FIELD(Visibility, "visibility")
}  // namespace fields

}  // namespace corvel::api::runtime
