// The SSH key commands: list, show, import, rename and delete keys.
#pragma once

#include "api/models/key.h"
#include "plugin/commands/compute/handler.h"

namespace corvel::clientlib::clients::compute {
class KeyClient;
}  // namespace corvel::clientlib::clients::compute

namespace corvel::plugin::commands::compute {

class Keys : public ComputeHandler {
 public:
  using ComputeHandler::ComputeHandler;

  CommandResult List(const Context& command_line);    // keys
  CommandResult Get(const Context& command_line);     // key KEY_ID
  CommandResult Create(const Context& command_line);  // key-create KEY_NAME (KEY | @KEY_FILE)
  CommandResult Delete(const Context& command_line);  // key-delete KEY_ID
  CommandResult Set(const Context& command_line);     // key-update KEY_ID --name NAME

  // The key detail view.
  void print(const api::models::Key& key);

 private:
  // A key client on a new session; a failure is reported and returned.
  ClientOrExit<clientlib::clients::compute::KeyClient> getClient();
};

// The list's fingerprint cell: the part after the algorithm name ("MD5:"),
// up to the next ":", at most 16 characters, followed by ".."; "-" for no
// fingerprint.
std::string ShortFingerprint(const std::string& fingerprint);

}  // namespace corvel::plugin::commands::compute
