// The network and geography operations on the operation table
// (api/client/operation_table.h), reached through the root client: every
// operation against the loopback HTTPS fake, checking the request on the wire
// and which record each answer status gives. One test file per family.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "api/client/operation_table.h"
#include "api/client/quarn.h"

namespace corvel::api::families {

namespace network = client::network;
namespace geography = client::geography;
using runtime::ResponseRecord;
using testing::Outcome;
using testing::Records;
using testing::StatusCase;
using Call = testing::Call<client::Quarn>;
using Row = testing::Row<client::Quarn>;

// A call of the network or geography client's `method` with `params`.
template <class C, class R, class P>
Call Invoke(R (C::*method)(const P*, const runtime::AuthWriter&) const, P params) {
  return [method, params](const client::Quarn& q, const runtime::AuthWriter& auth) {
    if constexpr (std::is_same_v<C, network::Client>) {
      return Outcome::Of(((*q.Network).*method)(&params, auth));
    } else {
      return Outcome::Of(((*q.Geography).*method)(&params, auth));
    }
  };
}

template <class B>
std::shared_ptr<B> Body() {
  auto b = std::make_shared<B>();
  if constexpr (requires { b->Name; }) {
    b->Name = "n1";
  } else {
    b->Direction = "ingress";
  }
  return b;
}

inline const std::string kNamed = "{\"name\":\"n1\"}\n";

// The root client on the table's runtime.
class Families : public ::testing::Test, protected testing::OperationTable {
 protected:
  void Run(const std::vector<Row>& rows) { RunRows(rows, *quarn); }

  std::shared_ptr<client::Quarn> quarn = client::New(api_runtime, nullptr);
};

#define N(name) network::name
#define G(name) geography::name
using NC = network::Client;
using GC = geography::Client;

}  // namespace corvel::api::families
