// The server commands on servers, their actions and profiles, and the server
// and action views.
#include "plugin/commands/compute/servers.h"

#include "clientlib/clients/compute/server_client.h"
#include "plugin/commands/compute/machine_views.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::Server;
using models::ServerAction;
using models::ServerProfile;

namespace {

// The flavor's name, "-" without a flavor or a flavor name.
std::string FlavorName(const Server& s) {
  // Both the optional flavor and its optional name must be present, so a flavor that has no name
  // also shows "-".
  return s.Flavor && s.Flavor->Name ? *s.Flavor->Name : "-";
}

// These are the servers list columns, in display order. ListTable looks up each heading in
// ComputeHeaders and calls each cell function once per record. An absent record is drawn through a
// default-constructed Server, so every cell function must cope with empty fields.
constexpr Column<Server> kServerColumns[] = {
    {&ComputeHeaders::ID, [](const Server& s) { return s.ID; }},
    {&ComputeHeaders::Name, [](const Server& s) { return s.Name; }},
    {&ComputeHeaders::Address,
     [](const Server& s) {
       // Without a primary interface the cell shows "-". An interface whose address is empty shows
       // an empty cell instead.
       return s.PrimaryNetworkInterface ? s.PrimaryNetworkInterface->PrimaryIPV4Address
                                        : std::string("-");
     }},
    {&ComputeHeaders::Flavor, FlavorName},
    {&ComputeHeaders::Image, [](const Server& s) { return ShortID(s.Image); }},
    {&ComputeHeaders::Created, [](const Server& s) { return CreatedText(s.CreatedAt); }},
    {&ComputeHeaders::Status, [](const Server& s) { return s.Status; }},
    {&ComputeHeaders::VPC, [](const Server& s) { return ShortID(s.Vpc); }},
    {&ComputeHeaders::Zone, ZoneName<Server>},
    {&ComputeHeaders::ResourceGroup, [](const Server& s) { return ShortID(s.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Server& s) { return utils::HumanizeTags(s.Tags); }},
};

// The profiles list uses these as its columns, and GetProfile uses them as the rows of its detail
// view, so any change here alters both outputs.
constexpr Column<ServerProfile> kProfileRows[] = {
    {&ComputeHeaders::Name, [](const ServerProfile& p) { return p.Name; }},
    {&ComputeHeaders::Gen, [](const ServerProfile& p) { return p.Generation.value; }},
    {&ComputeHeaders::Family, [](const ServerProfile& p) { return p.Family; }},
};

// This is the operand-count failure text of every one-server command. Fail prints it after
// "FAILED" with exit status 1, before any session is opened.
std::string ServerIDMessage() { return T("server id is required"); }
// This is the same failure text for the two commands that take a server id and an action id.
std::string ActionIDMessage() { return T("server id and action id are required"); }

}  // namespace

// Fixing the client type to ServerClient lets each command pass a plain lambda. When the session
// cannot be made, the frame returns the already-reported exit error and `body` never runs.
CommandResult Servers::withClient(const std::function<CommandResult(ServerClient&)>& body) {
  return FamilyHandler::withClient<ServerClient>(body);
}

// The rows come out in call order, and the Add*Rows helpers insert their own rows between these.
// Moving a call reorders the printed table. The image shows here through LongID, while the list
// column uses ShortID.
void Servers::print(const Server& s) {
  const ComputeHeaders& h = Headers();
  auto table = DetailTable();
  table->Add({h.ID, s.ID});
  table->Add({h.Name, s.Name});
  table->Add({h.Flavor, FlavorName(s)});
  table->Add({h.Gen, s.Generation.value});
  AddHardwareRows(*table, s);
  AddInterfaceRows(*table, s);
  table->Add({h.Image, LongID(s.Image)});
  AddVolumeRows(*table, s);
  table->Add({h.Profile, s.Profile ? s.Profile->Name : "-"});
  AddPlacementRows(*table, s);
  table->Print();
}

// The action detail view uses the shared action rows, instantiated for ServerAction.
void Servers::printAction(const ServerAction& action) {
  PrintDetail<ServerAction>(action, kActionDetailRows<ServerAction>);
}

// Every filter flag is read and passed to ListWithFilter. Because ServerFamily is kOneAnswer, the
// result is a single answer with no page loop.
CommandResult Servers::List(const Context& c) {
  const std::string tag = c.String("tag");
  const std::string zone = c.String("zone");
  const std::string vpc = c.String("vpc");
  const std::string subnet = c.String("subnet");
  const std::string group = c.String("resource-group");
  // The lambda captures the flag strings by reference, which works because withClient calls `body`
  // before it returns.
  return withClient([&](ServerClient& client) {
    // The progress line is skipped under --json, and ServerFamily colours every value passed
    // through Names.
    Progress(c,
             T("Listing servers under account {{.AccountName}} as user {{.Username}}...", Names()));
    return ListAnswer<Server>(c, client.ListWithFilter(tag, zone, vpc, subnet, group),
                              kServerColumns);
  });
}

// Exactly one operand is allowed; zero or two operands fail here, before any token or endpoint is
// read.
CommandResult Servers::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting server {{.ServerID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"ServerID", id}})));
    // A failed Get is reported once through FailGot. Otherwise the server is written as JSON under
    // --json, or else shown with print.
    return ShowOne(c, client.Get(id), [this](const Server& s) { print(s); });
  });
}

// DeleteConfirmed asks first unless -f is given, then prints the progress line, calls Delete, and
// prints "OK" with the closing text. A declined question ends with status 0 and sends no request.
CommandResult Servers::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  return withClient([&](ServerClient& client) {
    // The question and the closing text pass their values straight to T, so the id stays plain
    // there. The progress line goes through Names, which colours it.
    return DeleteConfirmed(
        c,
        {T("This will delete server {{.ServerID}} and cannot be undone. Continue?",
           {{"ServerID", id}}),
         T("Deleting server {{.ServerID}} under account {{.AccountName}} as user "
           "{{.Username}}...",
           Names({{"ServerID", id}})),
         T("Server {{.ServerID}} is deleted.", {{"ServerID", id}})},
        [&] { return client.Delete(id); });
  });
}

// If both --name and --profile are empty, the command fails with status 1 before a session is
// made. Otherwise both values are passed to Update.
CommandResult Servers::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  const std::string profile = c.String("profile");
  if (name.empty() && profile.empty()) return Fail(T("Please pass atleast one of the flags"));
  return withClient([&](ServerClient& client) {
    Progress(c, T("Updating server {{.ServerID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"ServerID", id}})));
    // The server that Update returns is shown with the same detail view that Get uses.
    return ShowOne(c, client.Update(id, name, profile), [this](const Server& s) { print(s); });
  });
}

// The four power commands differ only in the action_type string that serverOperation sends to
// CreateAction.
CommandResult Servers::Start(const Context& c) { return serverOperation("start", c); }
CommandResult Servers::Stop(const Context& c) { return serverOperation("stop", c); }
CommandResult Servers::Reboot(const Context& c) { return serverOperation("reboot", c); }
CommandResult Servers::Reset(const Context& c) { return serverOperation("reset", c); }

// No confirmation is asked: the action is created at once, and the returned action is shown
// through printAction.
CommandResult Servers::serverOperation(const std::string& action_type, const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Creating action {{.ActionName}} for server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"ActionName", action_type}, {"ServerID", id}})));
    return ShowOne(c, client.CreateAction(id, action_type),
                   [this](const ServerAction& a) { printAction(a); });
  });
}

// The actions of one server are read as one answer. Under --json an empty list is written as [],
// and a missing list as null.
CommandResult Servers::ListActions(const Context& c) {
  if (c.NArg() != 1) return Fail(ServerIDMessage());
  const std::string& id = c.Args()[0];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Listing actions in server {{.ServerID}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"ServerID", id}})));
    return ListAnswer<ServerAction>(c, client.ListActions(id), kActionColumns<ServerAction>);
  });
}

// The operands are taken in order, server id then action id; any other count fails with
// ActionIDMessage.
CommandResult Servers::GetAction(const Context& c) {
  if (c.NArg() != 2) return Fail(ActionIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& action_id = c.Args()[1];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting action {{.ActionID}} of server {{.ServerID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"ActionID", action_id}, {"ServerID", server_id}})));
    return ShowOne(c, client.GetAction(server_id, action_id),
                   [this](const ServerAction& a) { printAction(a); });
  });
}

// Both operands are checked before the client is made, and the question comes before the progress
// line and the request.
CommandResult Servers::DeleteAction(const Context& c) {
  if (c.NArg() != 2) return Fail(ActionIDMessage());
  const std::string& server_id = c.Args()[0];
  const std::string& action_id = c.Args()[1];
  return withClient([&](ServerClient& client) {
    // The command declares no force flag: the question is always asked.
    return DeleteConfirmed(
        c,
        {T("This will delete action id {{.ActionID}} and cannot be undone. Continue?",
           {{"ActionID", action_id}}),
         T("Deleting action {{.ActionID}} from server {{.ServerID}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"ActionID", action_id}, {"ServerID", server_id}})),
         T("Action {{.ActionID}} is deleted.", {{"ActionID", action_id}})},
        [&] { return client.DeleteAction(server_id, action_id); });
  });
}

// The operands are never checked, so any operands given are ignored.
CommandResult Servers::ListProfiles(const Context& c) {
  return withClient([&](ServerClient& client) {
    Progress(c, T("Listing server profiles under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names()));
    return ListAnswer<ServerProfile>(c, client.ListProfiles(), kProfileRows);
  });
}

// The profile is fetched by name, and its detail view reuses the kProfileRows list columns as
// rows.
CommandResult Servers::GetProfile(const Context& c) {
  if (c.NArg() != 1) return Fail(T("profile name is required"));
  const std::string& name = c.Args()[0];
  return withClient([&](ServerClient& client) {
    Progress(c, T("Getting server profile {{.ProfileName}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"ProfileName", name}})));
    return ShowOne(c, client.GetProfile(name),
                   [this](const ServerProfile& p) { PrintDetail<ServerProfile>(p, kProfileRows); });
  });
}

}  // namespace corvel::plugin::commands::compute
