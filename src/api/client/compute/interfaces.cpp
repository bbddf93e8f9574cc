// The compute client's methods of instance network interfaces and their tags.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_INTERFACE_OPERATIONS(CORVEL_COMPUTE_METHOD_DEFINITION)

}  // namespace corvel::api::client::compute
