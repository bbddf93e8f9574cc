// The geography area's client: one method per operation.
#pragma once

#include "api/client/geography/operations.h"
#include "api/client/group_client.h"

namespace corvel::api::client::geography {

class Client : public GroupClient {
 public:
  using GroupClient::GroupClient;

  // Regions and zones.
  CORVEL_OPERATION_METHOD(GetRegions)
  CORVEL_OPERATION_METHOD(GetRegionsName)
  CORVEL_OPERATION_METHOD(GetRegionsRegionNameZones)
  CORVEL_OPERATION_METHOD(GetRegionsRegionNameZonesZoneName)
};

}  // namespace corvel::api::client::geography
