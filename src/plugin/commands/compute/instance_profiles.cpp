// The instance profile commands and the initialization values of an instance.
#include "clientlib/clients/compute/instance_client.h"
#include "platform/base64.h"
#include "plugin/commands/compute/instances.h"
#include "plugin/utils/display.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::InstanceInitialization;
using models::InstanceProfile;

namespace {

// These columns serve both as the profile list columns and as the rows of the profile detail view
// in GetProfile.
constexpr Column<InstanceProfile> kProfileColumns[] = {
    {&ComputeHeaders::Name, [](const InstanceProfile& p) { return p.Name; }},
    {&ComputeHeaders::Gen, [](const InstanceProfile& p) { return p.Generation.value; }},
    {&ComputeHeaders::Family, [](const InstanceProfile& p) { return p.Family; }},
};

}  // namespace

// Takes no operands and does not check their count, so any given are ignored; paging is left to
// ListAll.
CommandResult Instances::ListProfiles(const Context& c) {
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Listing server profiles under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names()));
    return ListAll<InstanceProfile>(
        c, [&](const std::string& start) { return client.ListProfiles(start); }, kProfileColumns);
  });
}

CommandResult Instances::GetProfile(const Context& c) {
  if (c.NArg() != 1) return Fail(T("profile name is required"));
  const std::string& name = c.Args()[0];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Getting server profile {{.ProfileName}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"ProfileName", name}})));
    // The detail view reuses kProfileColumns as its rows.
    return ShowOne(c, client.GetProfile(name), [this](const InstanceProfile& p) {
      PrintDetail<InstanceProfile>(p, kProfileColumns);
    });
  });
}

CommandResult Instances::GetInitParms(const Context& c) {
  if (c.NArg() != 1) return Fail(T("instance id is required"));
  const std::string& id = c.Args()[0];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Getting instance initialization values for {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"InstanceID", id}})));
    return ShowOne(c, client.GetInitParms(id),
                   [this](const InstanceInitialization& init) { printInitParms(init); });
  });
}

// The keys table is printed only when there are keys; a null entry among them prints as a row of
// two empty cells.
void Instances::printInitParms(const InstanceInitialization& init) {
  const ComputeHeaders& h = Headers();
  if (init.Keys && !init.Keys->empty()) {
    Say(h.Keys);
    auto keys = ui.Table({h.ID, h.Name});
    for (const auto& key : *init.Keys) {
      keys->Add({key ? key->ID : "", key ? key->Name : ""});
    }
    keys->Print();
  }
  // Without a password section, output ends after the keys, or is empty when there were no keys
  // either.
  if (!init.Password) return;
  const auto& password = *init.Password;
  const auto& key = password.EncryptionKey;
  // The headings of this table are empty texts of their own, not translated.
  auto table = ui.Table({"", ""});
  // The encrypted bytes are only base64-encoded for display and are never decrypted here.
  table->Add({h.Password, platform::Base64Encode(std::string(password.EncryptedPassword.begin(),
                                                             password.EncryptedPassword.end()))});
  // A missing encryption key prints as "-".
  table->Add({h.Key, key ? utils::HumanizeIDHelper(key->ID, key->Name, false) : "-"});
  table->Print();
}

}  // namespace corvel::plugin::commands::compute
