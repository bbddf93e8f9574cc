// The runners of the compute operations on flavors and instance profiles.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_FLAVOR_AND_PROFILE_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::compute
