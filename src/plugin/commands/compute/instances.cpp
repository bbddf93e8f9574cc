// The instance list and detail commands, the instance and action detail
// views, and the instance client of every instance command.
#include "plugin/commands/compute/instances.h"

#include "clientlib/clients/compute/instance_client.h"
#include "plugin/commands/compute/machine_views.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::Instance;
using models::InstanceAction;

namespace {

// The profile's name, else the flavor's, else "-".
std::string ProfileName(const Instance& in) {
  if (in.Profile) return in.Profile->Name;
  if (in.Flavor) return in.Flavor->Name;
  return "-";
}

constexpr Column<Instance> kInstanceColumns[] = {
    {&ComputeHeaders::ID, [](const Instance& in) { return in.ID; }},
    {&ComputeHeaders::Name, [](const Instance& in) { return in.Name; }},
    {&ComputeHeaders::Address,
     [](const Instance& in) {
       return in.PrimaryNetworkInterface ? in.PrimaryNetworkInterface->PrimaryIPV4Address
                                         : std::string("-");
     }},
    {&ComputeHeaders::Profile, ProfileName},
    {&ComputeHeaders::Image, [](const Instance& in) { return ShortID(in.Image); }},
    {&ComputeHeaders::Created, [](const Instance& in) { return CreatedText(in.CreatedAt); }},
    {&ComputeHeaders::Status, [](const Instance& in) { return in.Status; }},
    {&ComputeHeaders::VPC, [](const Instance& in) { return ShortID(in.Vpc); }},
    {&ComputeHeaders::Zone, ZoneName<Instance>},
    {&ComputeHeaders::ResourceGroup, [](const Instance& in) { return ShortID(in.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Instance& in) { return utils::HumanizeTags(in.Tags); }},
};

}  // namespace

CommandResult Instances::withClient(const std::function<CommandResult(InstanceClient&)>& body) {
  return ComputeHandler::withClient<InstanceClient>(body);
}

CommandResult Instances::List(const Context& c) {
  const std::string tag = c.String("tag");
  const std::string group = c.String("resource-group");
  const std::string zone = c.String("zone");
  const std::string subnet = c.String("subnet");
  const std::string vpc = c.String("vpc");
  return withClient([&](InstanceClient& client) {
    Progress(
        c, T("Listing instances under account {{.AccountName}} as user {{.Username}}...", Names()));
    return ListAll<Instance>(
        c,
        [&](const std::string& start) {
          return client.ListWithFilter(tag, zone, vpc, subnet, group, start);
        },
        kInstanceColumns);
  });
}

CommandResult Instances::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("instance id is required"));
  const std::string& id = c.Args()[0];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Getting instance {{.InstanceID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"InstanceID", id}})));
    return ShowOne(c, client.Get(id), [this](const Instance& in) { print(in); });
  });
}

void Instances::print(const Instance& in) {
  const ComputeHeaders& h = Headers();
  auto table = DetailTable();
  auto add = [&table](const std::string& label, std::string value) {
    table->Add({label, std::move(value)});
  };
  add(h.ID, in.ID);
  add(h.Name, in.Name);
  add(h.Gen, in.Generation.value);
  add(h.Profile, ProfileName(in));
  AddHardwareRows(*table, in);
  AddInterfaceRows(*table, in);
  add(h.Image, LongID(in.Image));
  AddVolumeRows(*table, in);
  AddPlacementRows(*table, in);
  table->Print();
}

void Instances::printAction(const InstanceAction& action) {
  PrintDetail<InstanceAction>(action, kActionDetailRows<InstanceAction>);
}

}  // namespace corvel::plugin::commands::compute
