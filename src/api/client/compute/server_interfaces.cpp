// The runners of the compute operations on server network interfaces and their tags.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_SERVER_INTERFACE_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::compute
