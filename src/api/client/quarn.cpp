// The root API client and its constructors.
#include "api/client/quarn.h"

#include <utility>

#include "platform/http.h"

namespace corvel::api::client {

void Quarn::SetTransport(std::shared_ptr<runtime::ClientTransport> transport) {
  Transport = transport;
  // compute::Client is only forward-declared here, so its transport goes through the free function
  // instead of a member call.
  compute::SetTransport(*Compute, transport);
  Geography->SetTransport(transport);
  Network->SetTransport(transport);
  Storage->SetTransport(transport);
}

std::shared_ptr<Quarn> New(std::shared_ptr<runtime::ClientTransport> transport,
                           std::shared_ptr<const runtime::Formats> formats) {
  // The same transport pointer is stored on the root and handed to all four area clients, so they
  // share one connection.
  auto q = std::make_shared<Quarn>();
  q->Transport = transport;
  q->Compute = compute::NewClient(transport, formats);
  q->Geography = std::make_shared<geography::Client>(transport, formats);
  q->Network = std::make_shared<network::Client>(transport, formats);
  q->Storage = std::make_shared<storage::Client>(transport, formats);
  return q;
}

// Each With method returns *this so calls chain; TransportConfig().WithHost("h") keeps BasePath
// "/v1" and Schemes {"http"}.
TransportConfig& TransportConfig::WithHost(std::string host) {
  Host = std::move(host);
  return *this;
}
TransportConfig& TransportConfig::WithBasePath(std::string path) {
  BasePath = std::move(path);
  return *this;
}
TransportConfig& TransportConfig::WithSchemes(std::vector<std::string> schemes) {
  Schemes = std::move(schemes);
  return *this;
}

std::shared_ptr<Quarn> NewHTTPClient(std::shared_ptr<const runtime::Formats> formats) {
  return NewHTTPClientWithConfig(std::move(formats), nullptr);
}

std::shared_ptr<Quarn> NewHTTPClientWithConfig(std::shared_ptr<const runtime::Formats> formats,
                                               const TransportConfig* config) {
  if (!formats) formats = std::make_shared<runtime::Formats>();
  TransportConfig defaults;
  // defaults outlives every use of c, since the runtime is built before return; a null config
  // yields localhost, /v1, http.
  const TransportConfig& c = config ? *config : defaults;
  // Each call opens its own HttpConnection; clients made by separate calls share no connection.
  auto runtime = std::make_shared<runtime::Runtime>(c.Host, c.BasePath, c.Schemes,
                                                    std::make_shared<platform::HttpConnection>());
  return New(std::move(runtime), std::move(formats));
}

}  // namespace corvel::api::client
