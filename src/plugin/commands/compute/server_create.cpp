// server-create: the creation body built from the flags, step by step, each
// step's check failing before any client is made.
#include "api/models/server_create.h"

#include <string>
#include <vector>

#include "clientlib/clients/compute/server_client.h"
#include "platform/format.h"
#include "plugin/commands/compute/servers.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;

namespace {

// "Error parsing `flag` json: <the reader's error>", untranslated.
std::string ParsingError(const char* flag, const platform::Error& error) {
  return platform::Sprintf("Error parsing `%s` json: %s", std::string(flag), error.message);
}

// Reads each JSON value of a repeatable flag into a record of its own, in
// the order given; the first that does not decode is the failure.
template <class Item>
std::optional<std::string> ReadEach(const std::vector<std::string>& values, const char* flag,
                                    models::NamedList<Item>& into) {
  for (const auto& text : values) {
    Item item;
    if (auto read = models::ReadJson(text, item); !read) return ParsingError(flag, read.error());
    into.push_back(std::move(item));
  }
  return std::nullopt;
}

// The body of the flags, or the message of the first check that fails.
struct Creation {
  models::PostServersParamsBody body;
  std::string failure;
};

Creation Build(const Context& c) {
  Creation out;
  auto& body = out.body;
  auto fail = [&out](std::string message) {
    out.failure = std::move(message);
    return std::move(out);
  };
  body.Name = c.String("name");
  if (body.Name.empty()) return fail(T("server name is required"));
  const std::string zone = c.String("zone");
  if (zone.empty()) return fail("Zone name is required");
  body.Zone.emplace().Name = zone;
  const std::string vpc = c.String("vpc");
  if (vpc.empty()) return fail("VPC ID is required");
  body.Vpc.emplace().ID = vpc;
  body.Generation = c.String("generation");
  if (auto type = c.String("type"); !type.empty()) body.Type = type;

  if (auto boot = c.String("boot-volume"); !boot.empty()) {
    auto& attachment = body.BootVolumeAttachment.emplace();
    if (auto read = models::ReadJson(boot, attachment); !read) {
      return fail(ParsingError("boot-volume", read.error()));
    }
  }
  if (auto bad = ReadEach(c.StringSlice("volumes"), "volumes", body.VolumeAttachments)) {
    return fail(*bad);
  }
  body.Flavor.emplace().Name = c.String("flavor");
  if (auto image = c.String("image"); !image.empty()) body.Image.emplace().ID = image;

  // The primary interface: described whole by --prim-nic, or made of
  // --subnet, --port-speed and --security-groups; never both.
  auto& primary = body.PrimaryNetworkInterface.emplace();
  const std::string prim_nic = c.String("prim-nic");
  const int64_t port_speed = c.Int("port-speed");
  const std::string subnet = c.String("subnet");
  const std::vector<std::string> groups = c.StringSlice("security-groups");
  if (!prim_nic.empty()) {
    if (port_speed != 0 || !subnet.empty() || !groups.empty()) {
      return fail(platform::Sprintf("%s conflicts with %s, %s, %s", "prim-nic", "port-speed",
                                    "security-groups", "subnet"));
    }
    if (auto read = models::ReadJson(prim_nic, primary); !read) {
      return fail(ParsingError("prim-nic", read.error()));
    }
  } else {
    if (subnet.empty() || port_speed == 0) {
      return fail(platform::Sprintf("%s and %s are required", "port-speed", "subnet"));
    }
    primary.Subnet.emplace().ID = subnet;
    primary.PortSpeed = port_speed;
    for (const auto& id : groups) primary.SecurityGroups.emplace_back().emplace().ID = id;
  }

  if (auto bad = ReadEach(c.StringSlice("nic"), "nic", body.NetworkInterfaces)) return fail(*bad);
  for (const auto& id : c.StringSlice("keys")) body.Keys.emplace_back().emplace().ID = id;
  if (auto profile = c.String("profile"); !profile.empty()) body.Profile.emplace().Name = profile;
  body.UserData = c.String("user-data");
  if (auto group = c.String("resource-group"); !group.empty()) {
    body.ResourceGroup.emplace().ID = group;
  }
  return out;
}

}  // namespace

CommandResult Servers::Create(const Context& c) {
  Creation creation = Build(c);
  if (!creation.failure.empty()) return Fail(creation.failure);
  const std::string group = c.String("resource-group");
  return withClient([&](ServerClient& client) {
    Progress(c, T("Creating server {{.ServerName}} in resource group {{.ResourceGroup}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  NamesInGroup(group, {{"ServerName", creation.body.Name}})));
    return ShowOne(c, client.Create(std::move(creation.body)),
                   [this](const models::Server& s) { print(s); });
  });
}

}  // namespace corvel::plugin::commands::compute
