// The image, key and flavor resource clients.
#include <memory>
#include <utility>

#include "api/client/compute/operations.h"
#include "clientlib/clients/compute/flavor_client.h"
#include "clientlib/clients/compute/image_client.h"
#include "clientlib/clients/compute/key_client.h"

namespace corvel::clientlib::clients::compute {

namespace cmp = api::client::compute;
namespace models = api::models;
using platform::Result;

// ---- Images ----------------------------------------------------------------

Result<Page<models::Image>> ImageClient::ListWithFilter(const std::string& tag,
                                                        const std::string& visibility,
                                                        const std::string& start) const {
  // The page size is fixed at kPageLimit; callers choose only the filters and the start token.
  cmp::GetImagesParams params;
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetVisibility(Optional(visibility));
  params.SetStart(Optional(start));
  // The member pointer tells ListPage which field of the decoded answer holds the images.
  return ListPage<cmp::ops::GetImages>(compute(), params, &models::GetImagesOKBody::Images);
}

Result<Page<models::Image>> ImageClient::List(const std::string& start) const {
  // Empty tag and visibility, so through Optional this is the unfiltered list from `start`.
  return ListWithFilter("", "", start);
}

Result<models::Image> ImageClient::Get(const std::string& id) const {
  cmp::GetImagesIDParams params;
  params.SetID(id);
  // Call returns the decoded image record or the operation's error.
  return Call<cmp::ops::GetImagesID>(compute(), params);
}

// ---- Keys ------------------------------------------------------------------

Result<Page<models::Key>> KeyClient::ListWithFilter(const std::string& tag,
                                                    const std::string& resource_group_id,
                                                    const std::string& start) const {
  cmp::GetKeysParams params;
  params.SetLimit(kPageLimit);
  params.SetTag(Optional(tag));
  params.SetResourceGroupID(Optional(resource_group_id));
  params.SetStart(Optional(start));
  // Keys come from the Keys field of the answer body, with the same paging as images.
  return ListPage<cmp::ops::GetKeys>(compute(), params, &models::GetKeysOKBody::Keys);
}

Result<Page<models::Key>> KeyClient::List(const std::string& start) const {
  return ListWithFilter("", "", start);
}

Result<models::Key> KeyClient::Get(const std::string& id) const {
  cmp::GetKeysIDParams params;
  params.SetID(id);
  return Call<cmp::ops::GetKeysID>(compute(), params);
}

Result<models::Key> KeyClient::Create(const std::string& name,
                                      const std::string& public_key) const {
  auto body = std::make_shared<models::PostKeysParamsBody>();
  body->Name = name;
  body->PublicKey = public_key;
  // The key type is always sent as "rsa", whatever `public_key` holds.
  body->Type = "rsa";
  cmp::PostKeysParams params;
  params.SetBody(std::move(body));
  return Call<cmp::ops::PostKeys>(compute(), params);
}

platform::Status KeyClient::Delete(const std::string& id) const {
  cmp::DeleteKeysIDParams params;
  params.SetID(id);
  // Do yields only a status, as a delete has no record to return.
  return Do<cmp::ops::DeleteKeysID>(compute(), params);
}

Result<models::Key> KeyClient::Update(const std::string& id, const std::string& name) const {
  auto body = std::make_shared<models::PatchKeysIDParamsBody>();
  // Only the name is set in the patch body, so no other field of the key can change here.
  body->Name = name;
  cmp::PatchKeysIDParams params;
  params.SetID(id);
  params.SetBody(std::move(body));
  return Call<cmp::ops::PatchKeysID>(compute(), params);
}

// ---- Flavors ---------------------------------------------------------------

Result<Page<models::Flavor>> FlavorClient::List(const std::string& start) const {
  cmp::GetFlavorsParams params;
  params.SetLimit(kPageLimit);
  params.SetStart(Optional(start));
  // Flavors take no filters, only the limit and the start token.
  return ListPage<cmp::ops::GetFlavors>(compute(), params, &models::GetFlavorsOKBody::Flavors);
}

Result<models::Flavor> FlavorClient::Get(const std::string& name) const {
  cmp::GetFlavorsIDParams params;
  // The flavor's name goes in the operation's ID slot, so a flavor is looked up by name.
  params.SetID(name);
  return Call<cmp::ops::GetFlavorsID>(compute(), params);
}

}  // namespace corvel::clientlib::clients::compute
