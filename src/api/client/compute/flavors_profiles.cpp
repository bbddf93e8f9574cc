// The compute client's methods of flavors and instance profiles.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_FLAVOR_AND_PROFILE_OPERATIONS(CORVEL_COMPUTE_METHOD_DEFINITION)

}  // namespace corvel::api::client::compute
