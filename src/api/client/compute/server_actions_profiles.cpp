// The runners of the compute operations on server actions and the server profiles.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_SERVER_ACTION_AND_PROFILE_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::compute
