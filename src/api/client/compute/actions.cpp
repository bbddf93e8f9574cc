// The runners of the compute operations on instance actions and initialization values.
#include "api/client/compute/client.h"

namespace corvel::api::client::compute {

CORVEL_COMPUTE_ACTION_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::compute
