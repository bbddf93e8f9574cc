// The server commands: servers, their power actions and actions, server
// profiles, network interfaces with their floating IPs, and volume
// attachments. The catalogue declares them but does not register them: only
// the dispatch table reaches these handlers.
#pragma once

#include <functional>
#include <string>

#include "api/models/server.h"
#include "plugin/commands/compute/handler.h"

namespace corvel::clientlib::clients::compute {
class ServerClient;
}  // namespace corvel::clientlib::clients::compute

namespace corvel::plugin::commands::compute {

using clientlib::clients::compute::ServerClient;

// The server family of the frame: the compute header table, lists read in
// one answer, every progress value in the entity-name colour.
struct ServerFamily {
  using Headings = ComputeHeaders;
  static const Headings& Table() { return Headers(); }
  static constexpr frame::Paging kPaging = frame::Paging::kOneAnswer;
  static constexpr frame::ProgressValues kValues = frame::ProgressValues::kColoured;
};

class Servers : public frame::FamilyHandler<ServerFamily> {
 public:
  using FamilyHandler::FamilyHandler;

  // ---- Servers, power actions, actions and profiles (servers.cpp,
  // server_create.cpp) --------------------------------------------------------
  CommandResult List(const Context& command_line);          // servers
  CommandResult Get(const Context& command_line);           // server-get SERVER_ID
  CommandResult Create(const Context& command_line);        // server-create ...
  CommandResult Delete(const Context& command_line);        // server-rm SERVER_ID
  CommandResult Set(const Context& command_line);           // server-set SERVER_ID
  CommandResult Start(const Context& command_line);         // server-start SERVER_ID
  CommandResult Stop(const Context& command_line);          // server-stop SERVER_ID
  CommandResult Reboot(const Context& command_line);        // server-reboot SERVER_ID
  CommandResult Reset(const Context& command_line);         // server-reset SERVER_ID
  CommandResult ListActions(const Context& command_line);   // server-actions SERVER_ID
  CommandResult GetAction(const Context& command_line);     // server-action-get SERVER_ID ACTION_ID
  CommandResult DeleteAction(const Context& command_line);  // server-action-cancel ...
  CommandResult ListProfiles(const Context& command_line);  // server-pkgs
  CommandResult GetProfile(const Context& command_line);    // server-pkg-get PROFILE_NAME

  // ---- Interfaces, their floating IPs, volume attachments
  // (server_interfaces.cpp) ---------------------------------------------------
  CommandResult ListInterfaces(const Context& command_line);   // server-nics SERVER_ID
  CommandResult GetInterface(const Context& command_line);     // server-nic-get SERVER_ID NIC_ID
  CommandResult CreateInterface(const Context& command_line);  // server-nic-create SERVER_ID
  CommandResult DeleteInterface(const Context& command_line);  // server-nic-rm SERVER_ID NIC_ID
  CommandResult InterfaceSet(const Context& command_line);     // server-nic-set SERVER_ID NIC_ID
  // server-nic-ips SERVER_ID NIC_ID
  CommandResult ListInterfaceFloatingIP(const Context& command_line);
  // server-nic-ip-get, server-nic-ip-add, server-nic-ip-rm SERVER_ID NIC_ID ADDRESS
  CommandResult GetInterfaceFloatingIP(const Context& command_line);
  CommandResult AddInterfaceFloatingIP(const Context& command_line);
  CommandResult RemoveInterfaceFloatingIP(const Context& command_line);
  CommandResult ListVolAttachments(const Context& command_line);   // server-vols SERVER_ID
  CommandResult GetVolAttachment(const Context& command_line);     // server-vol-get ...
  CommandResult CreateVolAttachment(const Context& command_line);  // server-vol-attach SERVER_ID
  CommandResult DeleteVolAttachment(const Context& command_line);  // server-vol-detach ...
  CommandResult VolAttachmentSet(const Context& command_line);     // server-vol-set ...

  // ---- Views ---------------------------------------------------------------
  // The server detail view.
  void print(const api::models::Server& server);
  // The action detail view.
  void printAction(const api::models::ServerAction& action);
  // The interface list and detail views.
  void PrintInterfaces(const api::models::NamedList<api::models::ServerNetworkInterface>& nics);
  void PrintInterface(const api::models::ServerNetworkInterface& nic);
  // The attachment detail view.
  void printVolAttachment(const api::models::ServerVolumeAttachment& attachment);

 protected:
  // Runs `body` with a new server client on a new session; a failure to make
  // them is reported and is the command's result.
  CommandResult withClient(const std::function<CommandResult(ServerClient&)>& body);

 private:
  // The four power commands: a new action of `action_type`, never confirmed.
  CommandResult serverOperation(const std::string& action_type, const Context& command_line);
};

}  // namespace corvel::plugin::commands::compute
