// The client record of one API area: the shared transport and format
// registry; each area adds one method per operation.
#pragma once

#include <memory>
#include <utility>

#include "api/runtime/run.h"

namespace corvel::api::client {

class GroupClient {
 public:
  GroupClient(std::shared_ptr<runtime::ClientTransport> transport_in,
              std::shared_ptr<const runtime::Formats> formats_in)
      : transport(std::move(transport_in)), formats(std::move(formats_in)) {}

  // Replaces the transport; the format registry stays.
  void SetTransport(std::shared_ptr<runtime::ClientTransport> t) { transport = std::move(t); }

  std::shared_ptr<runtime::ClientTransport> transport;
  std::shared_ptr<const runtime::Formats> formats;  // handed to readers, never consulted
};

}  // namespace corvel::api::client
