// The compute client's methods of instances and their tags.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_INSTANCE_OPERATIONS(CORVEL_COMPUTE_METHOD_DEFINITION)

}  // namespace corvel::api::client::compute
