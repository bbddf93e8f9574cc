// The instance resource client.
#include "clientlib/clients/compute/instance_client.h"

#include <memory>
#include <utility>

#include "clientlib/clients/compute/machine_client_impl.h"

namespace corvel::clientlib::clients::compute {

namespace cmp = api::client::compute;
namespace models = api::models;
using platform::Result;

// The shared machine client template is instantiated here, where its implementation header is
// included.
template class MachineClient<InstanceOperations>;

// ---- Instances -------------------------------------------------------------

Result<Page<models::Instance>> InstanceClient::ListWithFilter(const std::string& tag,
                                                              const std::string& zone_name,
                                                              const std::string& vpc_id,
                                                              const std::string& subnet_id,
                                                              const std::string& resource_group_id,
                                                              const std::string& start) const {
  cmp::GetInstancesParams params;
  params.SetLimit(kPageLimit);
  // The five filters go through one helper shared with the other machine clients.
  SetMachineFilters(params, tag, zone_name, vpc_id, subnet_id, resource_group_id);
  params.SetStart(Optional(start));
  // Call is used instead of ListPage because the list field can only be chosen after the answer is
  // decoded.
  auto payload = Call<cmp::ops::GetInstances>(compute(), params);
  if (!payload) return payload.error();
  // The older answer form lists the same records under `servers`, read when
  // `instances` is missing or null.
  const bool older = payload->Instances.IsNull() && !payload->Instances.read_from_other_kind;
  auto& list = older ? payload->Servers : payload->Instances;
  // The chosen field's name is passed with the list and the answer's Next, so the page reports
  // which field it came from.
  return PageOf(std::move(list), older ? "servers" : "instances", payload->Next);
}

Result<Page<models::Instance>> InstanceClient::List(const std::string& start) const {
  // Five empty filters, so only `start` narrows the list.
  return ListWithFilter("", "", "", "", "", start);
}

Result<models::InstanceInitialization> InstanceClient::GetInitParms(const std::string& id) const {
  cmp::GetInstancesInstanceIDInitializationParams params;
  params.SetInstanceID(id);
  return Call<cmp::ops::GetInstancesInstanceIDInitialization>(compute(), params);
}

// ---- Actions ---------------------------------------------------------------

Result<Page<models::InstanceAction>> InstanceClient::ListActions(const std::string& instance_id,
                                                                 const std::string& start) const {
  cmp::GetInstancesInstanceIDActionsParams params;
  // The instance id fills the path; limit and start page through its actions like the other lists.
  params.SetInstanceID(instance_id);
  params.SetLimit(kPageLimit);
  params.SetStart(Optional(start));
  return ListPage<cmp::ops::GetInstancesInstanceIDActions>(
      compute(), params, &models::GetInstancesInstanceIDActionsOKBody::Actions);
}

// ---- Profiles --------------------------------------------------------------

Result<Page<models::InstanceProfile>> InstanceClient::ListProfiles(const std::string& start) const {
  cmp::GetInstanceProfilesParams params;
  params.SetLimit(kPageLimit);
  params.SetStart(Optional(start));
  // Profiles come from the Profiles field of the answer, with no filters.
  return ListPage<cmp::ops::GetInstanceProfiles>(compute(), params,
                                                 &models::GetInstanceProfilesOKBody::Profiles);
}

}  // namespace corvel::clientlib::clients::compute
