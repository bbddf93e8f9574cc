// The storage area's client: one method per volume and snapshot operation.
#pragma once

#include "api/client/group_client.h"

namespace corvel::api::client::storage {

class Client : public GroupClient {
 public:
  using GroupClient::GroupClient;
};

}  // namespace corvel::api::client::storage
