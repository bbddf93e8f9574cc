// What every operation request carries on the wire, as the operation tables
// of every API area check it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/fake_server.h"

namespace corvel::api {

// `req` is `method` on the raw `target` (path and query), with the token
// "tok", Accept "application/json" (empty for a create), gzip answers accepted, a JSON Content-Type
// unless it is a GET, and `body` byte for byte.
inline void ExpectRequest(const test::RecordedRequest& req, const std::string& method,
                          const std::string& target, bool create, const std::string& body) {
  EXPECT_EQ(req.method, method);
  EXPECT_EQ(req.target, target);
  EXPECT_TRUE(req.HasHeader("Accept"));
  EXPECT_EQ(req.Header("Accept"), create ? "" : "application/json");
  EXPECT_EQ(req.HasHeader("Content-Type"), method != "GET");
  if (method != "GET") {
    EXPECT_EQ(req.Header("Content-Type"), "application/json");
  }
  EXPECT_EQ(req.Header("X-Auth-Token"), "tok");
  EXPECT_EQ(req.Header("Accept-Encoding"), "gzip");
  EXPECT_EQ(req.body, body);
}

}  // namespace corvel::api
