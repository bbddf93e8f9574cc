// The runners of the storage operations, compiled once.
#include "api/client/storage/client.h"

namespace corvel::api::client::storage {

CORVEL_STORAGE_OPERATIONS(CORVEL_OPERATION_DEFINITION)

}  // namespace corvel::api::client::storage
