// The runners of the compute operations on the floating IPs of server network interfaces.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_SERVER_INTERFACE_FLOATING_IP_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::compute
