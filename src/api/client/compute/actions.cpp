// The compute client's methods of instance actions and initialization values.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_ACTION_OPERATIONS(CORVEL_COMPUTE_METHOD_DEFINITION)

}  // namespace corvel::api::client::compute
