// The compute area's client: one method per compute operation.
#pragma once

#include "api/client/group_client.h"

namespace corvel::api::client::compute {

class Client : public GroupClient {
 public:
  using GroupClient::GroupClient;
};

}  // namespace corvel::api::client::compute
