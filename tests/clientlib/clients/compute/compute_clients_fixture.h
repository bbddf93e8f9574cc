// The fixture of the compute client tests: a session over a scripted
// transport whose requests take the answers of a queue, in order.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "api/client/scripted_transport.h"
#include "clientlib/clients/compute/flavor_client.h"
#include "clientlib/clients/compute/image_client.h"
#include "clientlib/clients/compute/instance_client.h"
#include "clientlib/clients/compute/key_client.h"
#include "clientlib/session/session.h"

namespace corvel::clientlib::clients::compute {

namespace models = api::models;
using api::testing::ScriptedTransport;

class ComputeClients : public ::testing::Test {
 protected:
  // Each request takes the next answer of the queue.
  std::deque<platform::Result<platform::HttpResponse>> answers;
  void Answer(int status, std::string body) {
    answers.push_back(ScriptedTransport::Reply(status, std::move(body)));
  }

  std::shared_ptr<ScriptedTransport> transport = [this] {
    auto t = std::make_shared<ScriptedTransport>();
    t->answer = [this](const platform::HttpRequest&) -> platform::Result<platform::HttpResponse> {
      if (answers.empty()) return platform::Error("no answer scripted", 100);
      auto next = answers.front();
      answers.pop_front();
      return next;
    };
    return t;
  }();
  std::shared_ptr<session::Session> session = [this] {
    session::SessionOptions options;
    options.transport = transport;
    return session::New("tok", "api.test", false, options);
  }();
  InstanceClient instances{session};
  ImageClient images{session};
  KeyClient keys{session};
  FlavorClient flavors{session};

  const platform::HttpRequest& Only() {
    EXPECT_EQ(transport->sent.size(), 1u);
    return transport->sent.back();
  }

  // One call of a method, answered with `status` and `answer`, and the
  // request it must send.
  struct Sent {
    const char* what;
    int status;
    std::string answer;
    std::function<std::string()> call;  // the failure text, empty on success
    std::string method, url, body;
  };
  // Each call succeeds and sends its request, with the session's token.
  void ExpectSends(std::span<const Sent> calls) {
    for (const auto& c : calls) {
      SCOPED_TRACE(c.what);
      transport->sent.clear();
      Answer(c.status, c.answer);
      EXPECT_EQ(c.call(), "");
      EXPECT_EQ(Only().method, c.method);
      EXPECT_EQ(Only().url, c.url);
      EXPECT_EQ(Only().body, c.body);
      EXPECT_EQ(*platform::FindHeader(Only().headers, "X-Auth-Token"), "tok");
    }
  }
};

template <class R>
std::string Failure(const R& result) {
  return result.ok() ? std::string() : result.error().message;
}

}  // namespace corvel::clientlib::clients::compute
