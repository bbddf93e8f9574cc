// Runs compute operations against the loopback HTTPS fake, one table row per
// operation: the request on the wire, and the record each answer status gives
// (success or error) with its error text.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "api/client/compute/client.h"
#include "api/client/wire_request.h"
#include "platform/http.h"
#include "support/fake_server.h"

namespace corvel::api::compute_test {

using Client = client::compute::Client;

// The error document of the fake's failure answers, as the texts show it.
inline const std::string kErrorBody = R"({"errors":[{"code":"c"}]})";

// What an operation gave back: the record's type and text, and whether it
// came as the result or as the error; or a failure without a record.
struct Outcome {
  const std::type_info* type = nullptr;
  bool success = false;
  std::string text;
  std::string failure;

  template <class T>
  static Outcome Of(const runtime::OperationResult<T>& r) {
    if (r.ok()) return {&typeid(*r.value()), true, r.value()->Error(), ""};
    if (r.error().record) {
      return {&typeid(*r.error().record), false, r.error().record->Error(), ""};
    }
    return {nullptr, false, "", r.error().Error()};
  }
};

using Call = std::function<Outcome(const Client&, const runtime::AuthWriter&)>;

// Calls `method` with `params`.
template <class R, class P>
Call Invoke(R (Client::*method)(const P*, const runtime::AuthWriter&) const, P params) {
  return [method, params](const Client& c, const runtime::AuthWriter& auth) {
    return Outcome::Of((c.*method)(&params, auth));
  };
}

// Calls `method` without a parameter record.
template <class R, class P>
Call InvokeWithoutRecord(R (Client::*method)(const P*, const runtime::AuthWriter&) const) {
  return [method](const Client& c, const runtime::AuthWriter& auth) {
    return Outcome::Of((c.*method)(nullptr, auth));
  };
}

// One answer status and what it must give: the record, as result or error,
// and the text after "[METHOD /pattern][status] ".
struct StatusCase {
  int status;
  const std::type_info* type;
  bool success;
  std::string text;
};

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

// One operation: its call, the request it must send and its answers.
struct Row {
  Call call;
  std::string method;
  std::string pattern;  // the path pattern of the texts
  std::string target;   // raw path and query on the wire
  bool create;          // an empty Accept header
  std::string body;     // byte for byte
  std::vector<StatusCase> statuses;
};

// The fake, a runtime over one connection to it and the compute client (as
// the root client makes it).
class ComputeOperations : public ::testing::Test {
 protected:
  ComputeOperations() {
    platform::HttpConnectionOptions options;
    options.ca_file = server_.ca_file();
    connection_ = std::make_shared<platform::HttpConnection>(options);
    auto rt = std::make_shared<runtime::Runtime>(server_.host(), "/v1",
                                                 std::vector<std::string>{"https"}, connection_);
    compute_ = client::compute::NewClient(rt, nullptr);
  }

  const Client& compute() const { return *compute_; }

  static platform::Status Auth(runtime::ClientRequest& r, const runtime::Formats*) {
    return r.SetHeaderParam("X-Auth-Token", {"tok"});
  }

  void Run(const std::vector<Row>& rows) {
    int answer = 200;
    server_.SetHandler([&](const test::RecordedRequest&) {
      return test::FakeResponse::Json(answer, answer < 300 ? "{}" : kErrorBody);
    });
    for (const Row& row : rows) {
      SCOPED_TRACE(row.method + " " + row.target);
      for (const StatusCase& sc : row.statuses) {
        SCOPED_TRACE(sc.status);
        answer = sc.status;
        server_.ClearRecords();
        Outcome got = row.call(compute(), Auth);
        ASSERT_EQ(got.failure, "");
        ASSERT_NE(got.type, nullptr);
        EXPECT_EQ(std::string(got.type->name()), std::string(sc.type->name()));
        EXPECT_EQ(got.success, sc.success);
        EXPECT_EQ(got.text, "[" + row.method + " " + row.pattern + "][" +
                                std::to_string(sc.status) + "] " + sc.text);
        ASSERT_EQ(server_.request_count(), 1u);
        ExpectRequest(server_.last_request(), row.method, row.target, row.create, row.body);
      }
    }
    // One connection serves every call.
    EXPECT_EQ(connection_->stats().connections_opened, 1u);
  }

  // The one request that `call` sends, answered with `response`.
  std::pair<Outcome, test::RecordedRequest> Send(const Call& call, test::FakeResponse response) {
    server_.SetHandler([response](const test::RecordedRequest&) { return response; });
    server_.ClearRecords();
    Outcome got = call(compute(), Auth);
    EXPECT_EQ(server_.request_count(), 1u);
    return {got, server_.request_count() ? server_.last_request() : test::RecordedRequest{}};
  }

  // One call and the raw path and query, and the body, it must send.
  struct Sent {
    const char* name;
    Call call;
    std::string target;
    std::string body = "";
  };

  // Sends each call, answered with `answer`, and checks what went out.
  void ExpectSent(const std::vector<Sent>& cases, const test::FakeResponse& answer) {
    for (const auto& cs : cases) {
      auto [got, req] = Send(cs.call, answer);
      EXPECT_EQ(got.failure, "") << cs.name;
      EXPECT_EQ(req.target, cs.target) << cs.name;
      EXPECT_EQ(req.body, cs.body) << cs.name;
    }
  }

  test::FakeServer server_;
  std::shared_ptr<platform::HttpConnection> connection_;
  std::shared_ptr<Client> compute_;
};

// The texts of the success payloads read from "{}": a record with date-times
// writes them as the zero time.
inline const std::string kZeroCreatedAt = R"({"created_at":"0001-01-01T00:00:00.000Z"})";

}  // namespace corvel::api::compute_test
