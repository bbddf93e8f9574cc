// Tables of operations run against the loopback HTTPS fake: for each row, the
// request on the wire, which record each answer status gives and, when the
// row names its path pattern, the record's text.
//
//   testing::Row<client::storage::Client> row{
//       testing::Invoke(&Client::GetVolumesID, GetVolumesIDParams().WithID("v1")),
//       "GET", "/v1/volumes/v1", false, "",
//       testing::Records<GetVolumesIDOK, GetVolumesIDDefault, GetVolumesIDNotFound,
//                        GetVolumesIDDefault>(200)};
//
//   testing::Row<client::compute::Client> row{
//       testing::Invoke(&Client::GetServersID, GetServersIDParams().WithID("s-1")),
//       "GET", "/v1/servers/s-1", false, "",
//       testing::Answers<ops::GetServersID, 200, 404>("getServersId", kZeroCreatedAt),
//       "/servers/{id}"};
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "api/client/wire_request.h"
#include "api/runtime/run.h"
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

// A call of the area client's `method` without a parameter record.
template <class C, class R, class P>
Call<C> InvokeBare(R (C::*method)(const P*, const runtime::AuthWriter&) const) {
  return [method](const C& area, const runtime::AuthWriter& auth) {
    return Outcome::Of((area.*method)(nullptr, auth));
  };
}

// The error document of the fake's failure answers, as the texts show it.
inline const std::string kErrorBody = R"({"errors":[{"code":"c"}]})";

// The text of a success payload read from "{}" when the record holds a
// creation time: the zero time.
inline const std::string kZeroCreatedAt = R"({"created_at":"0001-01-01T00:00:00.000Z"})";

struct StatusCase {
  int status;
  const std::type_info* type;
  bool success;
  // The record's text after "[METHOD /pattern][status] ", when it is checked.
  std::optional<std::string> text = std::nullopt;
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

// The word of a listed status in the records' names and texts.
inline std::string StatusWord(int status) {
  static const std::map<int, std::string> words = {
      {200, "OK"}, {201, "Created"}, {204, "NoContent"}, {400, "BadRequest"}, {404, "NotFound"}};
  return words.at(status);
}

// The operation's names in the texts: `lower` for the listed records (first
// letter lower case, "ID" written "Id"), `id` for the catch-all.
struct Names {
  std::string lower;
  std::string id;
};

// The records of the success status, 400, 404, 500 and a 2xx status that the
// operation does not list, with their texts. The fake answers "{}" below 300
// and kErrorBody above; `payload` is the success payload read from "{}".
template <class Success, class On400, class On404, class Default>
std::vector<StatusCase> Records(int success, const Names& names, const std::string& payload) {
  auto text = [&](int status, const std::type_info& type, const std::string& read) {
    if (type == typeid(Default)) return names.id + " default  " + read;
    return names.lower + StatusWord(status) + "  " + read;
  };
  const int other = success == 200 ? 201 : 200;
  return {{success, &typeid(Success), true, text(success, typeid(Success), payload)},
          {400, &typeid(On400), false, text(400, typeid(On400), kErrorBody)},
          {404, &typeid(On404), false, text(404, typeid(On404), kErrorBody)},
          {500, &typeid(Default), false, text(500, typeid(Default), kErrorBody)},
          {other, &typeid(Default), false, text(other, typeid(Default), "{}")}};
}

// The answers of operation `Op` (of an area's `ops` namespace) that lists
// kSuccess and the error statuses kListed: the success record, each listed
// error record, the catch-all for every other status among 400, 404 and 500
// and for an unlisted 2xx; with their texts. `lower` is the operation's name
// in the listed records' texts, `payload` the text of the success payload
// read from "{}" (none for an operation without one).
template <class Op, int kSuccess, int... kListed>
std::vector<StatusCase> Answers(const std::string& lower, const std::string& payload) {
  using Default = runtime::Default<Op>;
  const std::string id(Op::kSpec.id);
  auto error = [&]<int kStatus>() -> StatusCase {
    if constexpr (((kStatus == kListed) || ...)) {
      return {kStatus, &typeid(runtime::Listed<Op, kStatus>), false,
              lower + StatusWord(kStatus) + "  " + kErrorBody};
    } else {
      return {kStatus, &typeid(Default), false, id + " default  " + kErrorBody};
    }
  };
  const std::string success_text = std::is_void_v<typename Op::Payload>
                                       ? lower + StatusWord(kSuccess) + " "
                                       : lower + StatusWord(kSuccess) + "  " + payload;
  return {{kSuccess, &typeid(runtime::Listed<Op, kSuccess>), true, success_text},
          error.template operator()<400>(),
          error.template operator()<404>(),
          {500, &typeid(Default), false, id + " default  " + kErrorBody},
          {kSuccess == 200 ? 201 : 200, &typeid(Default), false, id + " default  {}"}};
}

template <class Target>
struct Row {
  Call<Target> call;
  std::string method;
  std::string target;  // raw path and query
  bool create;         // empty media types: an empty Accept
  std::string body;
  std::vector<StatusCase> statuses;
  std::string pattern = "";  // the path pattern of the texts; empty: texts not checked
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

  // The one request that `call` on `target` sends, answered with `answer`.
  template <class Target>
  std::pair<Outcome, test::RecordedRequest> Send(const Call<Target>& call, const Target& target,
                                                 test::FakeResponse answer) {
    Outcome got = Answered(call, target, std::move(answer));
    EXPECT_EQ(server.request_count(), 1u);
    return {got, server.request_count() ? server.last_request() : test::RecordedRequest{}};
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
                     test::FakeResponse::Json(sc.status, sc.status < 300 ? "{}" : kErrorBody));
        ASSERT_EQ(got.failure, "");
        ASSERT_NE(got.type, nullptr);
        EXPECT_EQ(std::string(got.type->name()), std::string(sc.type->name()));
        EXPECT_EQ(got.success, sc.success);
        if (!row.pattern.empty() && sc.text) {
          EXPECT_EQ(got.text, "[" + row.method + " " + row.pattern + "][" +
                                  std::to_string(sc.status) + "] " + *sc.text);
        }
        ASSERT_EQ(server.request_count(), 1u);
        ExpectRequest(server.last_request(), row.method, row.target, row.create, row.body);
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
