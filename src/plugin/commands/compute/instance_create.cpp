// instance-create: the operand and flag checks, in their order, and the
// create body they make.
#include <utility>

#include "clientlib/clients/compute/instance_client.h"
#include "plugin/commands/compute/instances.h"
#include "plugin/utils/display.h"
#include "plugin/utils/inputs.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;

namespace {

// One item per comma-separated value, each holding only the id.
template <class Item>
void AddIDs(api::models::NamedList<Item>& list, const std::vector<std::string>& ids) {
  // emplace_back adds an empty optional slot, emplace fills it with a default item, and only its
  // ID is set. For example, "a,b" gives two items with ids a and b.
  for (const auto& id : ids) list.emplace_back().emplace().ID = id;
}

}  // namespace

CommandResult Instances::Create(const Context& c) {
  // The six operands, by index, are name, VPC id, zone, profile, subnet and port speed.
  if (c.NArg() != 6) return Fail(T("Missing required parameters. Please check help"));
  const auto& args = c.Args();
  const std::string generation = c.String("generation");
  const std::string boot_volume = c.String("boot-volume");
  const auto volumes = utils::CommaSeparated(c.String("volumes"));
  const std::string image = c.String("image");
  // The port speed is checked before user data is read, so a bad speed fails without touching any
  // --user-data file.
  const auto port_speed = utils::ReadPortSpeed(args[5]);
  if (!port_speed) return Fail(utils::PortSpeedMessage());
  const auto security_groups = utils::CommaSeparated(c.String("security-groups"));
  const auto keys = utils::CommaSeparated(c.String("keys"));
  const auto user_data = utils::ReadAtFile(c.String("user-data"));
  // The reader's own error message is passed through untranslated.
  if (!user_data) return Fail(user_data.error().message);
  const auto group = context.CurrentResourceGroup();

  models::PostInstancesParamsBody body;
  body.Name = args[0];
  // The zone is checked before the VPC id, so when both are empty the error names the zone.
  if (args[2].empty()) return Fail("Zone name is required");
  body.Zone.emplace().Name = args[2];
  if (args[1].empty()) return Fail("VPC ID is required");
  body.Vpc.emplace().ID = args[1];
  if (!generation.empty()) body.Generation.value = generation;
  // This check runs after the name, zone, VPC and generation are already set on the body; failing
  // here simply drops the body.
  if (!boot_volume.empty() && !image.empty()) {
    return Fail("Only one of boot volume or image can be specified");
  }
  if (!boot_volume.empty()) body.BootVolumeAttachment.emplace().Volume.emplace().ID = boot_volume;
  for (const auto& id : volumes)
    body.VolumeAttachments.emplace_back().emplace().Volume.emplace().ID = id;
  if (!image.empty()) body.Image.emplace().ID = image;
  auto& primary = body.PrimaryNetworkInterface.emplace();
  primary.Name = "primary";
  primary.Subnet.emplace().ID = args[4];
  primary.PortSpeed = *port_speed;
  AddIDs(primary.SecurityGroups, security_groups);
  AddIDs(body.Keys, keys);
  // The profile operand fills both the profile name and the flavor name.
  body.Profile.emplace().Name = args[3];
  body.Flavor.emplace().Name = args[3];
  body.UserData = *user_data;
  // The resource group is set only when the targeted group has a GUID; otherwise the body carries
  // none.
  if (!group.GUID.empty()) body.ResourceGroup.emplace().ID = group.GUID;

  return withClient([&](InstanceClient& client) {
    Progress(c, T("Creating instance {{.InstanceName}} in resource group {{.ResourceGroup}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  NamesWithGroup({{"InstanceName", args[0]}})));
    return ShowOne(c, client.Create(std::move(body)),
                   [this](const models::Instance& in) { print(in); });
  });
}

}  // namespace corvel::plugin::commands::compute
