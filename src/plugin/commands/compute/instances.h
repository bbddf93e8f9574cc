// The instance commands: one method of the handler value `Instances` per
// command, each following the compute frame.
#pragma once

#include <functional>
#include <string>

#include "api/models/compute.h"
#include "plugin/commands/compute/handler.h"

namespace corvel::clientlib::clients::compute {
class InstanceClient;
}  // namespace corvel::clientlib::clients::compute

namespace corvel::plugin::commands::compute {

using clientlib::clients::compute::InstanceClient;

class Instances : public ComputeHandler {
 public:
  using ComputeHandler::ComputeHandler;

  // ---- Instances: list, show, create, update, delete (instances.cpp,
  // instance_create.cpp, instance_changes.cpp) ------------------------------
  CommandResult List(const Context& command_line);    // instances
  CommandResult Get(const Context& command_line);     // instance INSTANCE_ID
  CommandResult Create(const Context& command_line);  // instance-create NAME VPC ZONE ...
  CommandResult Set(const Context& command_line);     // instance-update INSTANCE_ID
  CommandResult Delete(const Context& command_line);  // instance-delete INSTANCE_ID

  // ---- Power actions and the action list (instance_changes.cpp) ------------
  CommandResult Start(const Context& command_line);   // instance-start INSTANCE_ID
  CommandResult Stop(const Context& command_line);    // instance-stop INSTANCE_ID
  CommandResult Reboot(const Context& command_line);  // instance-reboot INSTANCE_ID
  CommandResult Reset(const Context& command_line);   // instance-reset INSTANCE_ID
  // instance-actions INSTANCE_ID
  CommandResult ListActions(const Context& command_line);
  // instance-action INSTANCE_ID ACTION_ID
  CommandResult GetAction(const Context& command_line);
  // instance-action-cancel INSTANCE_ID ACTION_ID
  CommandResult DeleteAction(const Context& command_line);

  // ---- Profiles, initialization values, network interfaces and their
  // floating IPs, volume attachments ------------------------------------------

  // ---- Views ---------------------------------------------------------------
  // The instance detail view (instance, instance-create, instance-update).
  void print(const api::models::Instance& instance);
  // The action detail view.
  void printAction(const api::models::InstanceAction& action);

 protected:
  // Runs `body` with a new instance client on a new session; a failure to
  // make them is reported and is the command's result.
  CommandResult withClient(const std::function<CommandResult(InstanceClient&)>& body);

 private:
  // The power commands: `action` ("start", "stop", "reboot" or "reset"),
  // confirmed first when `confirm`.
  CommandResult instanceOperation(const std::string& action, const Context& command_line,
                                  bool confirm);
};

}  // namespace corvel::plugin::commands::compute
