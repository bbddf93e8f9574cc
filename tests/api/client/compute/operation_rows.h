// The compute client on the operation table (api/client/operation_table.h):
// rows that name their path pattern first, so that every answer's text is
// checked too, and the calls and answers of the compute tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/client/compute/client.h"
#include "api/client/operation_table.h"
#include "api/client/wire_request.h"

namespace corvel::api::compute_test {

using Client = client::compute::Client;
using Call = testing::Call<Client>;
using testing::Invoke;
using testing::kErrorBody;
using testing::kZeroCreatedAt;
using testing::Names;
using testing::Outcome;
using testing::Records;
using testing::StatusCase;

template <class R, class P>
Call InvokeWithoutRecord(R (Client::*method)(const P*, const runtime::AuthWriter&) const) {
  return testing::InvokeBare(method);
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

// The compute client (as the root client makes it) on the table's runtime.
class ComputeOperations : public ::testing::Test, protected testing::OperationTable {
 protected:
  const Client& compute() const { return *compute_; }

  static platform::Status Auth(runtime::ClientRequest& r, const runtime::Formats*) {
    return r.SetHeaderParam("X-Auth-Token", {"tok"});
  }

  void Run(const std::vector<Row>& rows) {
    std::vector<testing::Row<Client>> table;
    for (const Row& r : rows) {
      table.push_back({r.call, r.method, r.target, r.create, r.body, r.statuses, r.pattern});
    }
    RunRows(table, compute());
  }

  // The one request that `call` sends, answered with `response`.
  std::pair<Outcome, test::RecordedRequest> Send(const Call& call, test::FakeResponse response) {
    return OperationTable::Send(call, compute(), std::move(response));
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

  std::shared_ptr<Client> compute_ = client::compute::NewClient(api_runtime, nullptr);
};

}  // namespace corvel::api::compute_test
