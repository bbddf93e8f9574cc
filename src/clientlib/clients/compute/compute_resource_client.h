// The base of the compute resource clients: a resource client that reaches
// the compute operations of the session's root client.
#pragma once

#include "clientlib/clients/network/resource_client.h"

namespace corvel::clientlib::clients::compute {

using clients::Optional;
using clients::Page;

class ComputeResourceClient : public ResourceClient {
 public:
  using ResourceClient::ResourceClient;

 protected:
  // The compute area of the session's root client. Defined where the compute
  // client is complete, so that this header stays light.
  const api::client::GroupClient& compute() const;
};

}  // namespace corvel::clientlib::clients::compute
