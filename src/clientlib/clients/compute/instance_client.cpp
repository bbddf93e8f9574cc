// The instance resource client: instances, their actions and profiles.
#include "clientlib/clients/compute/instance_client.h"

#include <memory>
#include <utility>

#include "api/client/compute/operations.h"

namespace corvel::clientlib::clients::compute {

namespace cmp = api::client::compute;
namespace models = api::models;
using platform::Result;
using platform::Status;

// ---- Instances -------------------------------------------------------------

Result<Page<models::Instance>> InstanceClient::ListWithFilter(const std::string& tag,
                                                              const std::string& zone_name,
                                                              const std::string& vpc_id,
                                                              const std::string& subnet_id,
                                                              const std::string& resource_group_id,
                                                              const std::string& start) const {
  cmp::GetInstancesParams params;
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetZoneName(Optional(zone_name));
  params.SetVpcID(Optional(vpc_id));
  params.SetNetworkInterfacesSubnetID(Optional(subnet_id));
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetStart(Optional(start));
  auto payload = Call<cmp::ops::GetInstances>(compute(), params);
  if (!payload) return payload.error();
  // The older answer form lists the same records under `servers`.
  auto& list = payload->Instances ? payload->Instances : payload->Servers;
  return PageOf(list ? std::move(*list) : models::NamedList<models::Instance>{}, payload->Next);
}

Result<Page<models::Instance>> InstanceClient::List(const std::string& start) const {
  return ListWithFilter("", "", "", "", "", start);
}

Result<models::Instance> InstanceClient::Get(const std::string& id) const {
  cmp::GetInstancesIDParams params;
  params.SetID(id);
  return Call<cmp::ops::GetInstancesID>(compute(), params);
}

Result<models::InstanceInitialization> InstanceClient::GetInitParms(const std::string& id) const {
  cmp::GetInstancesInstanceIDInitializationParams params;
  params.SetInstanceID(id);
  return Call<cmp::ops::GetInstancesInstanceIDInitialization>(compute(), params);
}

Result<models::Instance> InstanceClient::Create(models::PostInstancesParamsBody body) const {
  cmp::PostInstancesParams params;
  params.SetBody(std::make_shared<models::PostInstancesParamsBody>(std::move(body)));
  return Call<cmp::ops::PostInstances>(compute(), params);
}

Result<models::Instance> InstanceClient::CreateEasy(const std::string& name) const {
  models::PostInstancesParamsBody body;
  body.Name = name;
  return Create(std::move(body));
}

Result<models::Instance> InstanceClient::Update(const std::string& id, const std::string& name,
                                                const std::string& profile_name) const {
  auto body = std::make_shared<models::PatchInstancesIDParamsBody>();
  body->Name = name;
  if (!profile_name.empty()) body->Profile.emplace().Name = profile_name;
  cmp::PatchInstancesIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<cmp::ops::PatchInstancesID>(compute(), params);
}

Status InstanceClient::Delete(const std::string& id) const {
  cmp::DeleteInstancesIDParams params;
  params.SetID(id);
  return Do<cmp::ops::DeleteInstancesID>(compute(), params);
}

// ---- Actions ---------------------------------------------------------------

Result<models::InstanceAction> InstanceClient::CreateAction(const std::string& instance_id,
                                                            const std::string& type) const {
  auto body = std::make_shared<models::PostInstancesInstanceIDActionsParamsBody>();
  body->Type = type;
  cmp::PostInstancesInstanceIDActionsParams params;
  params.SetInstanceID(instance_id);
  params.SetBody(std::move(body));
  return Call<cmp::ops::PostInstancesInstanceIDActions>(compute(), params);
}

Result<Page<models::InstanceAction>> InstanceClient::ListActions(const std::string& instance_id,
                                                                 const std::string& start) const {
  cmp::GetInstancesInstanceIDActionsParams params;
  params.SetInstanceID(instance_id);
  params.SetLimit(kPageLimit);
  params.SetStart(Optional(start));
  return ListPage<cmp::ops::GetInstancesInstanceIDActions>(
      compute(), params, &models::GetInstancesInstanceIDActionsOKBody::Actions);
}

Result<models::InstanceAction> InstanceClient::GetAction(const std::string& instance_id,
                                                         const std::string& id) const {
  cmp::GetInstancesInstanceIDActionsIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  return Call<cmp::ops::GetInstancesInstanceIDActionsID>(compute(), params);
}

Status InstanceClient::DeleteAction(const std::string& instance_id, const std::string& id) const {
  cmp::DeleteInstancesInstanceIDActionsIDParams params;
  params.SetInstanceID(instance_id);
  params.SetID(id);
  return Do<cmp::ops::DeleteInstancesInstanceIDActionsID>(compute(), params);
}

// ---- Profiles --------------------------------------------------------------

Result<Page<models::InstanceProfile>> InstanceClient::ListProfiles(const std::string& start) const {
  cmp::GetInstanceProfilesParams params;
  params.SetLimit(kPageLimit);
  params.SetStart(Optional(start));
  return ListPage<cmp::ops::GetInstanceProfiles>(compute(), params,
                                                 &models::GetInstanceProfilesOKBody::Profiles);
}

Result<models::InstanceProfile> InstanceClient::GetProfile(const std::string& name) const {
  cmp::GetInstanceProfilesNameParams params;
  params.SetName(name);
  return Call<cmp::ops::GetInstanceProfilesName>(compute(), params);
}

}  // namespace corvel::clientlib::clients::compute
