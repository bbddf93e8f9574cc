// The frame of the operation family tests: every network and geography
// operation against the loopback HTTPS fake, checking the request on the wire
// and which record each answer status gives. One test file per family.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "api/client/quarn.h"
#include "platform/http.h"
#include "support/fake_server.h"

namespace corvel::api::families {

namespace network = client::network;
namespace geography = client::geography;
using runtime::ResponseRecord;

// What an operation gave back: the record's type, and whether it came as the
// success result or as the error.
struct Outcome {
  // Null only when the result had neither a value nor an error record.
  const std::type_info* type = nullptr;
  bool success = false;
  // Holds the error text, and is filled only when there is no record to take a type from.
  std::string failure;

  // A success takes the type of its value, and an error with a record takes the record's type. Any
  // other error keeps only its text.
  template <class T>
  static Outcome Of(const runtime::OperationResult<T>& r) {
    if (r.ok()) return {&typeid(*r.value()), true, ""};
    if (r.error().record) return {&typeid(*r.error().record), false, ""};
    return {nullptr, false, r.error().Error()};
  }
};

using Call = std::function<Outcome(client::Quarn&, const runtime::AuthWriter&)>;

// Deduces the client, result and params types from the method pointer and copies params into the
// closure, so each call gets a pointer to that copy. network::Client methods run on q.Network and
// any other client's methods run on q.Geography.
template <class C, class R, class P>
Call Invoke(R (C::*method)(const P*, const runtime::AuthWriter&) const, P params) {
  return [method, params](client::Quarn& q, const runtime::AuthWriter& auth) {
    if constexpr (std::is_same_v<C, network::Client>) {
      return Outcome::Of(((*q.Network).*method)(&params, auth));
    } else {
      return Outcome::Of(((*q.Geography).*method)(&params, auth));
    }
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
  // Records<...>(200) gives 200 as success, then 400 and 404, then 500 as Default, then 201 as
  // Default flagged as an error. With a success of 201, that last status becomes 200.
  return {{success, &typeid(Success), true},
          {400, &typeid(On400), false},
          {404, &typeid(On404), false},
          {500, &typeid(Default), false},
          {success == 200 ? 201 : 200, &typeid(Default), false}};
}

template <class B>
std::shared_ptr<B> Body() {
  auto b = std::make_shared<B>();
  // Body types with a Name member get n1, which matches kNamed. Any other type must have a
  // Direction member to compile, and gets ingress.
  if constexpr (requires { b->Name; }) {
    b->Name = "n1";
  } else {
    b->Direction = "ingress";
  }
  return b;
}

inline const std::string kNamed = "{\"name\":\"n1\"}\n";

struct Row {
  Call call;
  std::string method;
  std::string target;  // raw path and query
  bool create;         // empty Accept
  std::string body;
  std::vector<StatusCase> statuses;
};

class Families : public ::testing::Test {
 protected:
  void Run(const std::vector<Row>& rows) {
    test::FakeServer server;
    // The handler captures this by reference, so setting it before each call picks the status the
    // fake answers. Below 300 the body is {}; otherwise it is an error list with one code.
    int answer = 200;
    server.SetHandler([&](const test::RecordedRequest&) {
      return test::FakeResponse::Json(answer, answer < 300 ? "{}" : R"({"errors":[{"code":"c"}]})");
    });
    platform::HttpConnectionOptions options;
    // Points the connection at the fake's CA file so the HTTPS handshake can verify the fake.
    options.ca_file = server.ca_file();
    auto connection = std::make_shared<platform::HttpConnection>(options);
    // The base path /v1 is why every expected target begins with /v1.
    auto rt = std::make_shared<runtime::Runtime>(server.host(), "/v1",
                                                 std::vector<std::string>{"https"}, connection);
    auto quarn = client::New(rt, nullptr);
    runtime::AuthWriter auth = [](runtime::ClientRequest& r, const runtime::Formats*) {
      return r.SetHeaderParam("X-Auth-Token", {"tok"});
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.method + " " + row.target);
      for (const StatusCase& sc : row.statuses) {
        SCOPED_TRACE(sc.status);
        answer = sc.status;
        // Clearing first makes request_count and last_request refer to this call alone.
        server.ClearRecords();
        Outcome got = row.call(*quarn, auth);
        // These are ASSERTs, so a failure returns from Run and skips the remaining rows and the
        // connection check.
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
        // Every non-GET method, DELETE included, must send Content-Type, and GET must not.
        EXPECT_EQ(req.HasHeader("Content-Type"), row.method != "GET");
        if (row.method != "GET") {
          EXPECT_EQ(req.Header("Content-Type"), "application/json");
        }
        EXPECT_EQ(req.Header("X-Auth-Token"), "tok");
        EXPECT_EQ(req.Header("Accept-Encoding"), "gzip");
        EXPECT_EQ(req.body, row.body);
      }
    }
    // One connection serves every call.
    EXPECT_EQ(connection->stats().connections_opened, 1u);
  }
};

// Shorthands for naming network and geography types in the rows.
#define N(name) network::name
#define G(name) geography::name
using NC = network::Client;
using GC = geography::Client;

}  // namespace corvel::api::families
