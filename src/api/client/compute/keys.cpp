// The compute client's methods of SSH keys and their tags.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_KEY_OPERATIONS(CORVEL_COMPUTE_METHOD_DEFINITION)

}  // namespace corvel::api::client::compute
