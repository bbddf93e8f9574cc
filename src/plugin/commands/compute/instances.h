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

  // instance_profiles.cpp
  CommandResult ListProfiles(const Context& command_line);  // instance-profiles
  CommandResult GetProfile(const Context& command_line);    // instance-profile PROFILE_NAME
  // instance-initialization-values INSTANCE_ID
  CommandResult GetInitParms(const Context& command_line);

  // instance_interfaces.cpp
  // instance-network-interfaces INSTANCE_ID
  CommandResult ListInterfaces(const Context& command_line);
  // instance-network-interface INSTANCE_ID NIC_ID
  CommandResult GetInterface(const Context& command_line);
  // instance-network-interface-create NIC_NAME INSTANCE_ID SUBNET_ID PORT_SPEED
  CommandResult CreateInterface(const Context& command_line);
  // instance-network-interface-update INSTANCE_ID NIC_ID
  CommandResult InterfaceSet(const Context& command_line);
  // instance-network-interface-delete INSTANCE_ID NIC_ID
  CommandResult DeleteInterface(const Context& command_line);
  // instance-network-interface-floating-ips INSTANCE_ID NIC_ID
  CommandResult ListInterfaceFloatingIP(const Context& command_line);
  // instance-network-interface-floating-ip INSTANCE_ID NIC_ID FLOATING_IP
  CommandResult GetInterfaceFloatingIP(const Context& command_line);
  // instance-network-interface-floating-ip-add INSTANCE_ID NIC_ID FLOATING_IP
  CommandResult AddInterfaceFloatingIP(const Context& command_line);
  // instance-network-interface-floating-ip-remove INSTANCE_ID NIC_ID FLOATING_IP
  CommandResult RemoveInterfaceFloatingIP(const Context& command_line);

  // instance_volume_attachments.cpp
  // instance-volume-attachments INSTANCE_ID
  CommandResult ListVolAttachments(const Context& command_line);
  // instance-volume-attachment INSTANCE_ID ATTACHMENT_ID
  CommandResult GetVolAttachment(const Context& command_line);
  // instance-volume-attachment-create NAME INSTANCE_ID VOLUME_ID
  CommandResult CreateVolAttachment(const Context& command_line);
  // instance-volume-attachment-update INSTANCE_ID ATTACHMENT_ID
  CommandResult VolAttachmentSet(const Context& command_line);
  // instance-volume-attachment-delete INSTANCE_ID ATTACHMENT_ID
  CommandResult DeleteVolAttachment(const Context& command_line);

  // The initialization values: the keys, then the password and its key.
  void printInitParms(const api::models::InstanceInitialization& init);
  // The interface and floating IP detail views of the network family.
  void printInterface(const api::models::InstanceNetworkInterface& nic);
  void printFloatingIP(const api::models::FloatingIP& floating_ip);
  // The volume attachment detail view.
  void printVolAttachment(const api::models::InstanceVolumeAttachment& attachment);
  // A floating IP of an interface shown or added: the instance, interface and
  // address operands, `progress` (an untranslated message), one call.
  using InterfaceFloatingIPCall = platform::Result<api::models::FloatingIP> (InstanceClient::*)(
      const std::string&, const std::string&, const std::string&) const;
  CommandResult interfaceFloatingIP(const Context& command_line, std::string_view progress,
                                    InterfaceFloatingIPCall call);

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
