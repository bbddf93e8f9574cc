// The storage area's client methods: each submits its operation through the runner.
#include "api/client/storage/client.h"

namespace corvel::api::client::storage {

#define CORVEL_STORAGE_METHOD(Op) CORVEL_OPERATION_METHOD_DEFINITION(Client, Op)
CORVEL_STORAGE_OPERATIONS(CORVEL_STORAGE_METHOD)
#undef CORVEL_STORAGE_METHOD

}  // namespace corvel::api::client::storage
