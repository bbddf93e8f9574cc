// The volume and snapshot commands.
#include "plugin/commands/storage/volumes.h"

#include "clientlib/clients/storage/volume_client.h"
#include "platform/format.h"
#include "plugin/utils/display.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::storage {

namespace models = api::models;
using clientlib::clients::storage::VolumeChanges;
using clientlib::clients::storage::VolumeClient;
using clientlib::clients::storage::VolumeFields;
using frame::CreatedText;
using i18n::T;
using models::Volume;
using models::VolumeSnapshot;
using sdk::terminal::EntityNameColor;

namespace {

// The --auto value: not given when empty, else "yes" or "no" in any letter
// case. Anything else gives no value and `valid` false.
struct AutoFlag {
  // A default AutoFlag means the flag was not given: valid, with no value.
  bool valid = true;
  std::optional<bool> value;
};
// The text is lowercased first, so "YES" and "No" are accepted. "maybe" gives {false, nullopt},
// and callers then fail with the choices message.
AutoFlag ReadAuto(const Context& c) {
  const std::string text = platform::ToLower(c.String("auto"));
  if (text.empty()) return {};
  if (text == "yes") return {true, true};
  if (text == "no") return {true, false};
  return {false, std::nullopt};
}

// The message of a check that names its flag: formatted, then translated.
std::string FlagMessage(std::string_view format, const char* flag) {
  // Because formatting comes first, the text looked up for translation already holds the flag
  // name, e.g. "options for auto are yes, no".
  return T(platform::Sprintf(format, std::string(flag)));
}

std::string AutoChoices() { return FlagMessage("options for %s are yes, no", "auto"); }

// These fallbacks print "-" when the volume lacks a zone, billing term or profile.
std::string ZoneName(const Volume& v) { return v.Zone ? v.Zone->Name : "-"; }
std::string Billing(const Volume& v) { return v.BillingTerm.value_or("-"); }
std::string ProfileName(const Volume& v) { return v.Profile ? v.Profile->Name : "-"; }
std::string ShortID(const std::optional<models::ResourceReference>& r) {
  return utils::HumanizeID(r, true);
}
std::string LongID(const std::optional<models::ResourceReference>& r) {
  return utils::HumanizeID(r, false);
}

// The volume list table. Delete shows the translated Auto or Manual cell, and Enc shows only
// whether a key exists ("{...}" or "-"), not the key itself.
constexpr Column<Volume> kVolumeColumns[] = {
    {&StorageHeaders::ID, [](const Volume& v) { return v.ID; }},
    {&StorageHeaders::Name, [](const Volume& v) { return v.Name; }},
    {&StorageHeaders::Capacity, [](const Volume& v) { return utils::Itoa(v.Capacity); }},
    {&StorageHeaders::Delete,
     [](const Volume& v) {
       // A volume whose AutoDelete is unset shows "-" rather than either cell value.
       if (!v.AutoDelete) return std::string("-");
       return *v.AutoDelete ? Headers().Auto : Headers().Manual;
     }},
    {&StorageHeaders::Enc,
     [](const Volume& v) { return std::string(v.EncryptionKey ? "{...}" : "-"); }},
    {&StorageHeaders::Type, [](const Volume& v) { return v.Type; }},
    {&StorageHeaders::Billing, Billing},
    {&StorageHeaders::Created, [](const Volume& v) { return CreatedText(v.CreatedAt); }},
    {&StorageHeaders::Status, [](const Volume& v) { return v.Status; }},
    {&StorageHeaders::Zone, ZoneName},
    {&StorageHeaders::ResourceGroup, [](const Volume& v) { return ShortID(v.ResourceGroup); }},
    {&StorageHeaders::Tags, [](const Volume& v) { return utils::HumanizeTags(v.Tags); }},
};

// The volume detail view. It adds IOPS and the profile, shows the full key CRN, and uses the
// LongID form for references.
constexpr Column<Volume> kVolumeDetailRows[] = {
    {&StorageHeaders::ID, [](const Volume& v) { return v.ID; }},
    {&StorageHeaders::Name, [](const Volume& v) { return v.Name; }},
    {&StorageHeaders::Capacity, [](const Volume& v) { return utils::Itoa(v.Capacity); }},
    {&StorageHeaders::IOPS, [](const Volume& v) { return utils::Itoa(v.Iops); }},
    // "yes" and "no" stay untranslated.
    {&StorageHeaders::AutoDelete,
     [](const Volume& v) {
       if (!v.AutoDelete) return std::string("-");
       return std::string(*v.AutoDelete ? "yes" : "no");
     }},
    {&StorageHeaders::EncryptionKey,
     [](const Volume& v) { return v.EncryptionKey ? v.EncryptionKey->Crn : "-"; }},
    {&StorageHeaders::Type, [](const Volume& v) { return v.Type; }},
    {&StorageHeaders::SourceSnapshot, [](const Volume& v) { return LongID(v.SourceSnapshot); },
     [](const Volume& v) { return v.SourceSnapshot.has_value(); }},
    {&StorageHeaders::Billing, Billing},
    {&StorageHeaders::Profile, ProfileName},
    {&StorageHeaders::Status, [](const Volume& v) { return v.Status; }},
    {&StorageHeaders::Created, [](const Volume& v) { return CreatedText(v.CreatedAt); }},
    {&StorageHeaders::Zone, ZoneName},
    {&StorageHeaders::ResourceGroup, [](const Volume& v) { return LongID(v.ResourceGroup); }},
    {&StorageHeaders::Tags, [](const Volume& v) { return utils::HumanizeTags(v.Tags); }},
};

// Snapshot list columns: a subset of the volume fields, with the ShortID form for the resource
// group.
constexpr Column<VolumeSnapshot> kSnapshotColumns[] = {
    {&StorageHeaders::ID, [](const VolumeSnapshot& s) { return s.ID; }},
    {&StorageHeaders::Name, [](const VolumeSnapshot& s) { return s.Name; }},
    {&StorageHeaders::Created, [](const VolumeSnapshot& s) { return CreatedText(s.CreatedAt); }},
    {&StorageHeaders::Status, [](const VolumeSnapshot& s) { return s.Status; }},
    {&StorageHeaders::ResourceGroup,
     [](const VolumeSnapshot& s) { return ShortID(s.ResourceGroup); }},
    {&StorageHeaders::Tags, [](const VolumeSnapshot& s) { return utils::HumanizeTags(s.Tags); }},
};

// Snapshot detail rows, the same fields as the list with Status before Created and the LongID form
// for the resource group.
constexpr Column<VolumeSnapshot> kSnapshotDetailRows[] = {
    {&StorageHeaders::ID, [](const VolumeSnapshot& s) { return s.ID; }},
    {&StorageHeaders::Name, [](const VolumeSnapshot& s) { return s.Name; }},
    {&StorageHeaders::Status, [](const VolumeSnapshot& s) { return s.Status; }},
    {&StorageHeaders::Created, [](const VolumeSnapshot& s) { return CreatedText(s.CreatedAt); }},
    {&StorageHeaders::ResourceGroup,
     [](const VolumeSnapshot& s) { return LongID(s.ResourceGroup); }},
    {&StorageHeaders::Tags, [](const VolumeSnapshot& s) { return utils::HumanizeTags(s.Tags); }},
};

}  // namespace

void Volumes::print(const Volume& volume) { PrintDetail<Volume>(volume, kVolumeDetailRows); }

// Each attachment adds three rows: the attachment reference, the server, and a blank separator
// row. Two attachments therefore give six rows, the last one blank. An empty list still prints the
// table, only with no rows.
void Volumes::printExt(const models::VolumeExtendedAllOf1VolumeAttachments& attachments) {
  const StorageHeaders& h = Headers();
  auto table = DetailTable();
  for (const auto& attachment : attachments) {
    std::optional<models::ResourceReference> reference;
    std::optional<models::ResourceReference> server;
    // For a null attachment both references stay empty, and LongID then formats the missing
    // references.
    if (attachment) {
      // This copies only the ResourceReference part of the attachment, which is what LongID takes.
      reference = static_cast<const models::ResourceReference&>(*attachment);
      server = attachment->Server;
    }
    table->Add({h.Attachment, LongID(reference)});
    table->Add({h.ToServer, LongID(server)});
    table->Add({"", ""});
  }
  table->Print();
}

void Volumes::printSnapshot(const VolumeSnapshot& snapshot) {
  PrintDetail<VolumeSnapshot>(snapshot, kSnapshotDetailRows);
}

// The flags are read before withClient, and the lambda runs with the client it supplies.
// ListAnswer gets a single answer with no cursor, because this family reads lists in one answer.
CommandResult Volumes::List(const Context& c) {
  const std::string tag = c.String("tag");
  const std::string zone = c.String("zone");
  const std::string group = c.String("resource-group");
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c,
             T("Listing volumes under account {{.AccountName}} as user {{.Username}}...", Names()));
    return ListAnswer<Volume>(c, client.ListWithFilter(tag, zone, group), kVolumeColumns);
  });
}

// Get asks for the extended volume, so besides the detail rows it can print the attachments in a
// second table.
CommandResult Volumes::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("volume id is required"));
  const std::string& id = c.Args()[0];
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c, T("Getting volume {{.VolumeName}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"VolumeName", EntityNameColor(id)}})));
    return ShowOne(c, client.Get(id), [this](const models::VolumeExtended& v) {
      print(v);
      printExt(v.VolumeAttachments);
    });
  });
}

// Checks run in this order, each before any client call: name, --auto, type, zone. Capacity and
// IOPS are passed as read, without a check.
CommandResult Volumes::Create(const Context& c) {
  VolumeFields fields;
  fields.name = c.String("name");
  if (fields.name.empty()) return Fail(T("volume name is required"));
  fields.capacity = c.Int("capacity");
  fields.iops = c.Int("iops");
  const AutoFlag auto_delete = ReadAuto(c);
  if (!auto_delete.valid) return Fail(AutoChoices());
  // Create treats a missing --auto as "no" by sending false.
  fields.auto_delete = auto_delete.value.value_or(false);
  fields.encryption_key_crn = c.String("enckey");
  // The type is lowercased before the test, so "Boot" passes and is sent as "boot".
  fields.type = platform::ToLower(c.String("type"));
  if (fields.type != "boot" && fields.type != "data") {
    return Fail(FlagMessage("%s is required. Valid values are boot, data", "type"));
  }
  // Billing is monthly only with --monthly, and hourly otherwise.
  fields.billing_term = c.Bool("monthly") ? "monthly" : "hourly";
  fields.profile_name = c.String("profile");
  fields.resource_group_id = c.String("resource-group");
  fields.zone_name = c.String("zone");
  if (fields.zone_name.empty()) return Fail(T("zone name is required"));
  fields.source_snapshot_id = c.String("snapshot");
  fields.tags = c.StringSlice("tag");
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c, T("Creating volume {{.VolumeName}} in resource group {{.ResourceGroup}} under "
                  "account {{.AccountName}} as user {{.Username}}...",
                  NamesInGroup(fields.resource_group_id, {{"VolumeName", fields.name}})));
    return ShowOne(c, client.Create(fields), [this](const Volume& v) { print(v); });
  });
}

// The prompt runs inside withClient, so it appears only after a client has been made.
CommandResult Volumes::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("volume id is required"));
  const std::string& id = c.Args()[0];
  return withClient<VolumeClient>([&](VolumeClient& client) -> CommandResult {
    auto confirmed =
        ConfirmDelete(c, T("This will delete volume {{.VolumeID}} and cannot be undone. Continue?",
                           {{"VolumeID", id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(T("Deleting volume {{.VolumeID}} under account {{.AccountName}} as user {{.Username}}...",
          Names({{"VolumeID", id}})));
    if (auto deleted = client.Delete(id); !deleted) return FailGot(deleted.error());
    Deleted(T("Volume ID {{.VolumeID}} is deleted.", {{"VolumeID", id}}));
    return std::nullopt;
  });
}

// Unlike Create, nothing here is required except the id. Flags not given are sent as read: an
// empty name, zero capacity or IOPS.
CommandResult Volumes::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("volume id is required"));
  const std::string& id = c.Args()[0];
  VolumeChanges changes;
  changes.name = c.String("name");
  changes.capacity = c.Int("capacity");
  changes.iops = c.Int("iops");
  const AutoFlag auto_delete = ReadAuto(c);
  if (!auto_delete.valid) return Fail(AutoChoices());
  // The optional is kept, so a missing --auto sends no value instead of false.
  changes.auto_delete = auto_delete.value;
  changes.profile_name = c.String("profile");
  return withClient<VolumeClient>([&](VolumeClient& client) {
    // The template's key is spelled "VoluemID".
    Progress(c, T("Updating volume {{.VoluemID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"VoluemID", id}})));
    return ShowOne(c, client.Update(id, changes), [this](const Volume& v) { print(v); });
  });
}

CommandResult Volumes::ListSnapshots(const Context& c) {
  if (c.NArg() != 1) return Fail(T("volume id is required"));
  const std::string& volume_id = c.Args()[0];
  const std::string tag = c.String("tag");
  const std::string group = c.String("resource-group");
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c, T("Listing snapshots of volume {{.VolumeID}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"VolumeID", EntityNameColor(volume_id)}})));
    // The client takes the resource group before the tag, the reverse of the order the flags are
    // read in.
    return ListAnswer<VolumeSnapshot>(c, client.ListSnapshotsWithFilter(volume_id, group, tag),
                                      kSnapshotColumns);
  });
}

CommandResult Volumes::GetSnapshot(const Context& c) {
  if (c.NArg() != 2) return Fail(T("volume id and snapshot id are required"));
  const std::string& volume_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c, T("Getting snapshot {{.SnapshotID}} of volume {{.VolumeID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"SnapshotID", id}, {"VolumeID", EntityNameColor(volume_id)}})));
    return ShowOne(c, client.GetSnapshot(volume_id, id),
                   [this](const VolumeSnapshot& s) { printSnapshot(s); });
  });
}

// The snapshot name is not checked and may be empty. The fourth argument goes out as an empty
// value.
CommandResult Volumes::CreateSnapshot(const Context& c) {
  if (c.NArg() != 1) return Fail(T("volume id is required"));
  const std::string& volume_id = c.Args()[0];
  const std::string name = c.String("name");
  const std::string group = c.String("resource-group");
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c, T("Creating snapshot {{.SnapshotName}} from volume {{.VolumeID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"SnapshotName", name}, {"VolumeID", volume_id}})));
    return ShowOne(c, client.CreateSnapshot(volume_id, name, group, {}),
                   [this](const VolumeSnapshot& s) { printSnapshot(s); });
  });
}

// The confirmation names only the snapshot id, while the delete call needs both ids.
CommandResult Volumes::DeleteSnapshot(const Context& c) {
  if (c.NArg() != 2) return Fail(T("volume id and snapshot id are required"));
  const std::string& volume_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  return withClient<VolumeClient>([&](VolumeClient& client) -> CommandResult {
    auto confirmed = ConfirmDelete(
        c, T("This will delete snapshot {{.SnapshotID}} and cannot be undone. Continue?",
             {{"SnapshotID", id}}));
    if (!confirmed.proceed) return confirmed.result;
    Say(
        T("Deleting snapshot {{.SnapshotID}} under account {{.AccountName}} as user "
          "{{.Username}}...",
          Names({{"SnapshotID", id}})));
    if (auto deleted = client.DeleteSnapshot(volume_id, id); !deleted) {
      return FailGot(deleted.error());
    }
    Deleted(T("Snapshot {{.SnapshotID}} is deleted.", {{"SnapshotID", id}}));
    return std::nullopt;
  });
}

// A non-empty --name is required because it is the only field this command changes.
CommandResult Volumes::SnapshotSet(const Context& c) {
  if (c.NArg() != 2) return Fail(T("volume id and snapshot id are required"));
  const std::string& volume_id = c.Args()[0];
  const std::string& id = c.Args()[1];
  const std::string name = c.String("name");
  if (name.empty()) return Fail(T("snapshot name option is required"));
  return withClient<VolumeClient>([&](VolumeClient& client) {
    Progress(c, T("Updating snapshot {{.SnapshotID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"SnapshotID", id}})));
    return ShowOne(c, client.UpdateSnapshot(volume_id, id, name),
                   [this](const VolumeSnapshot& s) { printSnapshot(s); });
  });
}

}  // namespace corvel::plugin::commands::storage
