// Tables of operations run against the loopback HTTPS fake: for each row, the
// request on the wire and which record each answer status gives.
//
//   testing::Row<client::storage::Client> row{
//       testing::Invoke(&Client::GetVolumesID, GetVolumesIDParams().WithID("v1")),
//       "GET", "/v1/volumes/v1", false, "",
//       testing::Records<GetVolumesIDOK, GetVolumesIDDefault, GetVolumesIDNotFound,
//                        GetVolumesIDDefault>(200)};
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "api/runtime/runtime.h"
#include "platform/http.h"
#include "support/fake_server.h"

namespace corvel::api::testing {

// What an operation gave back: the record's type and text, and whether it
// came as the success result or as the error; or the failure of the call.
struct Outcome {
  const std::type_info* type = nullptr;
  bool success = false;
  std::string text;     // the record's Error() text
  std::string failure;  // set when no record came back

  template <class T>
  static Outcome Of(const runtime::OperationResult<T>& r) {
    if (r.ok()) return {&typeid(*r.value()), true, r.value()->Error(), ""};
    if (r.error().record) return {&typeid(*r.error().record), false, r.error().Error(), ""};
    return {nullptr, false, "", r.error().Error()};
  }
};

// One call of an operation on `Target` (an area client, or the root client).
template <class Target>
using Call = std::function<Outcome(const Target&, const runtime::AuthWriter&)>;

// A call of the area client's `method` with `params`.
template <class C, class R, class P>
Call<C> Invoke(R (C::*method)(const P*, const runtime::AuthWriter&) const, P params) {
  return [method, params](const C& area, const runtime::AuthWriter& auth) {
    return Outcome::Of((area.*method)(&params, auth));
  };
}

struct StatusCase {
  int status;
  const std::type_info* type;
  bool success;
};

// The records for the success status, 400, 404, 500 and a 2xx status that
// the operation does not list.
template <class Success, class On400, class On404, class Default>
std::vector<StatusCase> Records(int success) {
  return {{success, &typeid(Success), true},
          {400, &typeid(On400), false},
          {404, &typeid(On404), false},
          {500, &typeid(Default), false},
          {success == 200 ? 201 : 200, &typeid(Default), false}};
}

template <class Target>
struct Row {
  Call<Target> call;
  std::string method;
  std::string target;  // raw path and query
  bool create;         // empty media types: an empty Accept
  std::string body;
  std::vector<StatusCase> statuses;
};

// A runtime over HTTPS to its own fake, one connection for every call, and
// the token writer of the calls.
class OperationTable {
 protected:
  OperationTable() {
    platform::HttpConnectionOptions options;
    options.ca_file = server.ca_file();
    connection = std::make_shared<platform::HttpConnection>(options);
    api_runtime = std::make_shared<runtime::Runtime>(server.host(), "/v1",
                                                     std::vector<std::string>{"https"}, connection);
  }

  // Runs `call` on `target` with every request answered by `answer`.
  template <class Target>
  Outcome Answered(const Call<Target>& call, const Target& target, test::FakeResponse answer) {
    server.SetHandler([answer](const test::RecordedRequest&) { return answer; });
    server.ClearRecords();
    return call(target, auth);
  }

  // Runs each row once per status case, answered with that status (an
  // error document from 300 on), and checks the record and the request.
  template <class Target>
  void RunRows(const std::vector<Row<Target>>& rows, const Target& target) {
    for (const Row<Target>& row : rows) {
      SCOPED_TRACE(row.method + " " + row.target);
      for (const StatusCase& sc : row.statuses) {
        SCOPED_TRACE(sc.status);
        Outcome got =
            Answered(row.call, target,
                     test::FakeResponse::Json(
                         sc.status, sc.status < 300 ? "{}" : R"({"errors":[{"code":"c"}]})"));
        ASSERT_EQ(got.failure, "");
        ASSERT_NE(got.type, nullptr);
        EXPECT_EQ(std::string(got.type->name()), std::string(sc.type->name()));
        EXPECT_EQ(got.success, sc.success);
        ASSERT_EQ(server.request_count(), 1u);
        test::RecordedRequest req = server.last_request();
        EXPECT_EQ(req.method, row.method);
        EXPECT_EQ(req.target, row.target);
        EXPECT_TRUE(req.HasHeader("Accept"));
        EXPECT_EQ(req.Header("Accept"), row.create ? "" : "application/json");
        EXPECT_EQ(req.HasHeader("Content-Type"), row.method != "GET");
        if (row.method != "GET") {
          EXPECT_EQ(req.Header("Content-Type"), "application/json");
        }
        EXPECT_EQ(req.Header("X-Auth-Token"), "tok");
        EXPECT_EQ(req.Header("Accept-Encoding"), "gzip");
        EXPECT_EQ(req.body, row.body);
      }
    }
    EXPECT_EQ(connection->stats().connections_opened, 1u) << "one connection serves every call";
  }

  test::FakeServer server;
  std::shared_ptr<platform::HttpConnection> connection;
  std::shared_ptr<runtime::Runtime> api_runtime;
  runtime::AuthWriter auth = [](runtime::ClientRequest& r, const runtime::Formats*) {
    return r.SetHeaderParam("X-Auth-Token", {"tok"});
  };
};

}  // namespace corvel::api::testing
