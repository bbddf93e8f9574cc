// The volume attachments of an instance; their messages call an attachment a
// "Vdisk".
#include "clientlib/clients/compute/instance_client.h"
#include "plugin/commands/compute/instances.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::InstanceVolumeAttachment;
using Attachment = InstanceVolumeAttachment;

namespace {

// List columns show short ids for the volume and resource group; the detail rows below show long
// ids and put status before the creation time.
constexpr Column<Attachment> kAttachmentColumns[] = {
    {&ComputeHeaders::ID, [](const Attachment& a) { return a.ID; }},
    {&ComputeHeaders::Name, [](const Attachment& a) { return a.Name; }},
    {&ComputeHeaders::Volume, [](const Attachment& a) { return ShortID(a.Volume); }},
    {&ComputeHeaders::Created, [](const Attachment& a) { return CreatedText(a.CreatedAt); }},
    {&ComputeHeaders::Status, [](const Attachment& a) { return a.Status; }},
    {&ComputeHeaders::ResourceGroup, [](const Attachment& a) { return ShortID(a.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Attachment& a) { return utils::HumanizeTags(a.Tags); }},
};

constexpr Column<Attachment> kAttachmentDetailRows[] = {
    {&ComputeHeaders::ID, [](const Attachment& a) { return a.ID; }},
    {&ComputeHeaders::Name, [](const Attachment& a) { return a.Name; }},
    {&ComputeHeaders::Volume, [](const Attachment& a) { return LongID(a.Volume); }},
    {&ComputeHeaders::Status, [](const Attachment& a) { return a.Status; }},
    {&ComputeHeaders::Created, [](const Attachment& a) { return CreatedText(a.CreatedAt); }},
    {&ComputeHeaders::ResourceGroup, [](const Attachment& a) { return LongID(a.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Attachment& a) { return utils::HumanizeTags(a.Tags); }},
};

}  // namespace

void Instances::printVolAttachment(const Attachment& attachment) {
  // Every attachment result (get, create and update) is shown through these detail rows.
  PrintDetail<Attachment>(attachment, kAttachmentDetailRows);
}

// One operand; --resource-group and --tag go to the client as read. The client returns the whole
// list in one call, not page by page through ListAll.
CommandResult Instances::ListVolAttachments(const Context& c) {
  if (c.NArg() != 1) return Fail(T("instance id is required"));
  const std::string& id = c.Args()[0];
  const std::string group = c.String("resource-group");
  const std::string tag = c.String("tag");
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Listing Vdisks of instance {{.InstanceID}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"InstanceID", id}})));
    return ShowOne(c, client.ListVolAttachmentsWithFilter(id, group, tag),
                   [this](const models::NamedList<Attachment>& attachments) {
                     PrintList<Attachment>(attachments, kAttachmentColumns);
                   });
  });
}

// The instance id comes first and the attachment id second.
CommandResult Instances::GetVolAttachment(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and attachment id are required"));
  const std::string& id = c.Args()[0];
  const std::string& attachment = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Getting Vdisk {{.VdiskID}} of instance {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"VdiskID", attachment}, {"InstanceID", id}})));
    return ShowOne(c, client.GetVolAttachment(id, attachment),
                   [this](const Attachment& a) { printVolAttachment(a); });
  });
}

// The operands are the attachment name, the instance id and the volume id, in that order.
CommandResult Instances::CreateVolAttachment(const Context& c) {
  if (c.NArg() != 3) return Fail(T("Required parameters are missing, please see help"));
  const std::string& name = c.Args()[0];
  const std::string& id = c.Args()[1];
  const std::string& volume = c.Args()[2];
  // The attachment goes into the targeted resource group, when there is one.
  const std::string group = context.CurrentResourceGroup().GUID;
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Creating volume {{.Name}} for instance {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"Name", name}, {"InstanceID", id}})));
    // The group is an empty string when no resource group is targeted; the trailing {} is an empty
    // value for the last parameter.
    return ShowOne(c, client.AttachVolume(id, volume, name, group, {}),
                   [this](const Attachment& a) { printVolAttachment(a); });
  });
}

// No flag is required, unlike the instance and interface update commands.
CommandResult Instances::VolAttachmentSet(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and attachment id are required"));
  const std::string& id = c.Args()[0];
  const std::string& attachment = c.Args()[1];
  // Without --name the body is {} and the answer is shown as it comes.
  const std::string name = c.String("name");
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Updating attached volume {{.VdiskID}} of instance {{.InstanceID}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  Names({{"VdiskID", attachment}, {"InstanceID", id}})));
    return ShowOne(c, client.UpdateVolAttachment(id, attachment, name),
                   [this](const Attachment& a) { printVolAttachment(a); });
  });
}

CommandResult Instances::DeleteVolAttachment(const Context& c) {
  if (c.NArg() != 2) return Fail(T("instance id and attachment id are required"));
  const std::string& id = c.Args()[0];
  const std::string& attachment = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    // The done message starts with a lowercase "vdisk", unlike the other texts.
    return DeleteConfirmed(
        c,
        {T("This will delete Vdisk {{.VdiskID}} and cannot be undone. Continue?",
           {{"VdiskID", attachment}}),
         T("Deleting Vdisk {{.VdiskID}} from instance {{.InstanceID}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"VdiskID", attachment}, {"InstanceID", id}})),
         T("vdisk {{.VdiskID}} is deleted.", {{"VdiskID", attachment}})},
        [&] { return client.DeleteVolAttachment(id, attachment); });
  });
}

}  // namespace corvel::plugin::commands::compute
