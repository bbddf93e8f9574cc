// The root API client: the four operation areas on one transport.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/client/geography/client.h"
#include "api/client/network/client.h"
#include "api/client/storage/client.h"
#include "api/runtime/runtime.h"

namespace corvel::api::client {

// The compute client, complete in api/client/compute/client.h. It is made and
// given its transport where its operations are compiled, so that neither this
// header nor its users compile the compute records.
namespace compute {
class Client;
std::shared_ptr<Client> NewClient(std::shared_ptr<runtime::ClientTransport> transport,
                                  std::shared_ptr<const runtime::Formats> formats);
void SetTransport(Client& client, std::shared_ptr<runtime::ClientTransport> transport);
}  // namespace compute

class Quarn {
 public:
  std::shared_ptr<compute::Client> Compute;
  std::shared_ptr<geography::Client> Geography;
  std::shared_ptr<network::Client> Network;
  std::shared_ptr<storage::Client> Storage;
  std::shared_ptr<runtime::ClientTransport> Transport;

  // Sets Transport, then the transport of Compute, Geography, Network and
  // Storage, in this order; the format registries stay.
  void SetTransport(std::shared_ptr<runtime::ClientTransport> transport);
};

// The four area clients on `transport` with `formats` (which may be null and
// then stays null in all four).
std::shared_ptr<Quarn> New(std::shared_ptr<runtime::ClientTransport> transport,
                           std::shared_ptr<const runtime::Formats> formats);

// Settings from which NewHTTPClientWithConfig makes a runtime of its own.
struct TransportConfig {
  std::string Host = "localhost";
  std::string BasePath = "/v1";
  std::vector<std::string> Schemes = {"http"};

  TransportConfig& WithHost(std::string host);
  TransportConfig& WithBasePath(std::string path);
  TransportConfig& WithSchemes(std::vector<std::string> schemes);
};

// NewHTTPClientWithConfig(formats, nullptr).
std::shared_ptr<Quarn> NewHTTPClient(std::shared_ptr<const runtime::Formats> formats);
// A runtime for the configuration (defaults when null) on a new HTTP
// connection; a null registry becomes the default one.
std::shared_ptr<Quarn> NewHTTPClientWithConfig(std::shared_ptr<const runtime::Formats> formats,
                                               const TransportConfig* config);

}  // namespace corvel::api::client
