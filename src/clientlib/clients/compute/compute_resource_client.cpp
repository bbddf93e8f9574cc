// The compute area of the session's root client.
#include "clientlib/clients/compute/compute_resource_client.h"

#include "api/client/compute/client.h"

namespace corvel::clientlib::clients::compute {

const api::client::GroupClient& ComputeResourceClient::compute() const {
  return *session()->Quarn->Compute;
}

}  // namespace corvel::clientlib::clients::compute
