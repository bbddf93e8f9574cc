// The runners of the compute operations on SSH keys and their tags.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_KEY_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::compute
