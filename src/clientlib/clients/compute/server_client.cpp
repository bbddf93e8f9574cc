// The server resource client.
#include "clientlib/clients/compute/server_client.h"

#include <utility>

#include "clientlib/clients/compute/machine_client_impl.h"

namespace corvel::clientlib::clients::compute {

namespace cmp = api::client::compute;
namespace models = api::models;
using platform::Result;

// Explicit instantiation definition paired with the extern template declaration in the header: the
// members of MachineClient<ServerOperations>, defined in machine_client_impl.h, are compiled here,
// so other files that include the header don't instantiate them again.
template class MachineClient<ServerOperations>;

Result<models::GetServersOKBodyServers> ServerClient::ListWithFilter(
    const std::string& tag, const std::string& zone_name, const std::string& vpc_id,
    const std::string& subnet_id, const std::string& resource_group_id) const {
  cmp::GetServersParams params;
  // At most 50 records; no start value is set, so the answer is the first page only.
  params.SetLimit(kPageLimit);
  SetMachineFilters(params, tag, zone_name, vpc_id, subnet_id, resource_group_id);
  return ListOf<cmp::ops::GetServers>(params, &models::GetServersOKBody::Servers);
}

Result<models::GetServersOKBodyServers> ServerClient::List() const {
  // Five empty filters, none of which is sent.
  return ListWithFilter("", "", "", "", "");
}

Result<models::GetServersServerIDActionsOKBodyActions> ServerClient::ListActions(
    const std::string& server_id) const {
  auto params = Owned<cmp::ops::GetServersServerIDActions>(server_id);
  // The same 50-record limit; the action list is read from the Actions member of the answer body.
  params.SetLimit(kPageLimit);
  return ListOf<cmp::ops::GetServersServerIDActions>(
      params, &models::GetServersServerIDActionsOKBody::Actions);
}

Result<models::GetServerProfilesOKBodyProfiles> ServerClient::ListProfiles() const {
  cmp::GetServerProfilesParams params;
  params.SetLimit(kPageLimit);
  return ListOf<cmp::ops::GetServerProfiles>(params, &models::GetServerProfilesOKBody::Profiles);
}

}  // namespace corvel::clientlib::clients::compute
