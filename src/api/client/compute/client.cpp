// Making the compute client and giving it another transport.
#include "api/client/compute/client.h"

#include <utility>

namespace corvel::api::client::compute {

std::shared_ptr<Client> NewClient(std::shared_ptr<runtime::ClientTransport> transport,
                                  std::shared_ptr<const runtime::Formats> formats) {
  return std::make_shared<Client>(std::move(transport), std::move(formats));
}

void SetTransport(Client& client, std::shared_ptr<runtime::ClientTransport> transport) {
  client.SetTransport(std::move(transport));
}

}  // namespace corvel::api::client::compute
