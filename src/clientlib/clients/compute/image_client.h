// The image resource client: list and show images.
#pragma once

#include <string>

#include "api/models/image.h"
#include "clientlib/clients/compute/compute_resource_client.h"

namespace corvel::clientlib::clients::compute {

class ImageClient : public ComputeResourceClient {
 public:
  using ComputeResourceClient::ComputeResourceClient;

  // One page of images: limit 50; `tag`, `visibility` and `start` only when
  // not empty.
  platform::Result<Page<api::models::Image>> ListWithFilter(const std::string& tag,
                                                            const std::string& visibility,
                                                            const std::string& start) const;
  platform::Result<Page<api::models::Image>> List(const std::string& start) const;
  platform::Result<api::models::Image> Get(const std::string& id) const;
};

}  // namespace corvel::clientlib::clients::compute
