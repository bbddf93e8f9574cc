// The instance list and detail commands, the instance and action detail
// views, and the instance client of every instance command.
#include "plugin/commands/compute/instances.h"

#include "clientlib/clients/compute/instance_client.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::Instance;
using models::InstanceAction;

namespace {

// The profile's name, else the flavor's, else "-".
std::string ProfileName(const Instance& in) {
  // Falls back to the flavor name only when there is no profile at all; a profile with an empty
  // name still wins.
  if (in.Profile) return in.Profile->Name;
  if (in.Flavor) return in.Flavor->Name;
  return "-";
}

// "-" when the instance has no zone.
std::string ZoneName(const Instance& in) { return in.Zone ? in.Zone->Name : "-"; }

// An interface or attachment reference as its name and whole id.
std::string LongName(const models::ResourceReference& reference) {
  return utils::HumanizeIDHelper(reference.ID, reference.Name, false);
}

// Instance list columns, left to right; references show short ids here, while the detail view uses
// long ones.
constexpr Column<Instance> kInstanceColumns[] = {
    {&ComputeHeaders::ID, [](const Instance& in) { return in.ID; }},
    {&ComputeHeaders::Name, [](const Instance& in) { return in.Name; }},
    {&ComputeHeaders::Address,
     [](const Instance& in) {
       // "-" when the instance has no primary interface.
       return in.PrimaryNetworkInterface ? in.PrimaryNetworkInterface->PrimaryIPV4Address
                                         : std::string("-");
     }},
    {&ComputeHeaders::Profile, ProfileName},
    {&ComputeHeaders::Image, [](const Instance& in) { return ShortID(in.Image); }},
    {&ComputeHeaders::Created, [](const Instance& in) { return CreatedText(in.CreatedAt); }},
    {&ComputeHeaders::Status, [](const Instance& in) { return in.Status; }},
    {&ComputeHeaders::VPC, [](const Instance& in) { return ShortID(in.Vpc); }},
    {&ComputeHeaders::Zone, ZoneName},
    {&ComputeHeaders::ResourceGroup, [](const Instance& in) { return ShortID(in.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Instance& in) { return utils::HumanizeTags(in.Tags); }},
};

// Action detail rows, which put status last; the list columns in instance_changes.cpp put it
// third.
constexpr Column<InstanceAction> kActionDetailRows[] = {
    {&ComputeHeaders::ID, [](const InstanceAction& a) { return a.ID; }},
    {&ComputeHeaders::Type, [](const InstanceAction& a) { return a.Type; }},
    {&ComputeHeaders::Created, [](const InstanceAction& a) { return CreatedText(a.CreatedAt); }},
    {&ComputeHeaders::Started, [](const InstanceAction& a) { return CreatedText(a.StartedAt); }},
    {&ComputeHeaders::Completed,
     [](const InstanceAction& a) { return CreatedText(a.CompletedAt); }},
    {&ComputeHeaders::Status, [](const InstanceAction& a) { return a.Status; }},
};

}  // namespace

// Every instance command runs its body through here, so the client type is fixed to InstanceClient
// in one place.
CommandResult Instances::withClient(const std::function<CommandResult(InstanceClient&)>& body) {
  return ComputeHandler::withClient<InstanceClient>(body);
}

// The filters are read as strings and an unset one stays empty. The client takes them in a
// different order (tag, zone, vpc, subnet, group), followed by each page's start token.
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

// Rows are added in the order they print; the CPU and GPU rows appear only when those sections are
// present.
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
  if (in.CPU) {
    add(h.CPUArch, in.CPU->Architecture);
    add(h.CPUCores, utils::Itoa(in.CPU->Cores));
    add(h.CPUFrequency, utils::Itoa(in.CPU->Frequency));
  }
  add(h.Memory, utils::Itoa(in.Memory));
  if (in.Gpu) {
    add(h.GPUManufacturer, in.Gpu->Manufacturer);
    add(h.GPUModel, in.Gpu->Model);
    add(h.GPUCores, utils::Itoa(in.Gpu->Cores));
    add(h.GPUCount, utils::Itoa(in.Gpu->Count));
    add(h.CPUMemory, utils::Itoa(in.Gpu->Memory));
  }

  // The primary interface, then every other one. The primary is known by its
  // name; without a primary interface every interface is an additional one.
  const auto& primary = in.PrimaryNetworkInterface;
  add(h.PrimaryIntf, primary ? LongName(*primary) : "-");
  add(h.PrimaryAddress, primary ? primary->PrimaryIPV4Address : "-");
  // With one interface or none, no additional rows are added. Otherwise every non-null interface
  // not named like the primary gets a row; for example, eth0 (primary) and eth1 add only eth1.
  if (in.NetworkInterfaces.size() > 1) {
    for (const auto& nic : in.NetworkInterfaces) {
      if (!nic || (primary && nic->Name == primary->Name)) continue;
      add(h.AdditionalIntf, LongName(*nic));
      add(h.AdditionalIntfAddress, nic->PrimaryIPV4Address);
    }
  }

  add(h.Image, LongID(in.Image));
  // The boot volume, then every other attachment, known by its name.
  if (const auto& boot = in.BootVolumeAttachment) {
    add(h.BootVolume, LongName(*boot));
    add(h.BootVolumeProvidedBy, LongID(boot->Volume));
    // Exactly one attachment is taken to be the boot volume itself; with none the loop simply adds
    // nothing.
    if (in.VolumeAttachments.size() != 1) {
      for (const auto& attachment : in.VolumeAttachments) {
        if (!attachment || attachment->Name == boot->Name) continue;
        add(h.AdditionalVolume, LongName(*attachment));
        add(h.AdditionalVolumeProvidedBy, LongID(attachment->Volume));
      }
    }
  }

  add(h.Status, in.Status);
  add(h.Created, CreatedText(in.CreatedAt));
  add(h.VPC, LongID(in.Vpc));
  add(h.Zone, ZoneName(in));
  add(h.ResourceGroup, LongID(in.ResourceGroup));
  add(h.Tags, utils::HumanizeTags(in.Tags));
  table->Print();
}

void Instances::printAction(const InstanceAction& action) {
  PrintDetail<InstanceAction>(action, kActionDetailRows);
}

}  // namespace corvel::plugin::commands::compute
