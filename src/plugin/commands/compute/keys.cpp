// The SSH key commands.
#include "plugin/commands/compute/keys.h"

#include "clientlib/clients/compute/key_client.h"
#include "platform/format.h"
#include "plugin/utils/display.h"
#include "plugin/utils/inputs.h"

namespace corvel::plugin::commands::compute {

using api::models::Key;
using clientlib::clients::compute::KeyClient;
using i18n::T;

namespace {

// A key without a type shows "-" in both the list and the detail view.
std::string TypeText(const Key& k) { return k.Type.value_or("-"); }
// The optional length is rewrapped as an optional 64-bit value for PItoA, so a key with no length
// reaches PItoA as std::nullopt rather than as zero.
std::string LengthText(const Key& k) {
  return utils::PItoA(k.Length ? std::optional<int64_t>(*k.Length) : std::nullopt);
}

// The list columns cut the fingerprint down with ShortFingerprint and show the resource group
// through ShortID. The detail rows below show both whole and add the public key.
constexpr Column<Key> kKeyColumns[] = {
    {&ComputeHeaders::ID, [](const Key& k) { return k.ID; }},
    {&ComputeHeaders::Name, [](const Key& k) { return k.Name; }},
    {&ComputeHeaders::Type, TypeText},
    {&ComputeHeaders::Length, LengthText},
    {&ComputeHeaders::FingerPrint, [](const Key& k) { return ShortFingerprint(k.Fingerprint); }},
    {&ComputeHeaders::Created, [](const Key& k) { return CreatedText(k.CreatedAt); }},
    {&ComputeHeaders::ResourceGroup, [](const Key& k) { return ShortID(k.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Key& k) { return utils::HumanizeTags(k.Tags); }},
};

// These are the detail rows, in print order. They hold the list's fields plus a Key row after the
// fingerprint, with the whole fingerprint and the resource group through LongID.
constexpr Column<Key> kKeyDetailRows[] = {
    {&ComputeHeaders::ID, [](const Key& k) { return k.ID; }},
    {&ComputeHeaders::Name, [](const Key& k) { return k.Name; }},
    {&ComputeHeaders::Type, TypeText},
    {&ComputeHeaders::Length, LengthText},
    {&ComputeHeaders::FingerPrint, [](const Key& k) { return k.Fingerprint; }},
    {&ComputeHeaders::Key, [](const Key& k) { return k.PublicKey; }},
    {&ComputeHeaders::Created, [](const Key& k) { return CreatedText(k.CreatedAt); }},
    {&ComputeHeaders::ResourceGroup, [](const Key& k) { return LongID(k.ResourceGroup); }},
    {&ComputeHeaders::Tags, [](const Key& k) { return utils::HumanizeTags(k.Tags); }},
};

}  // namespace

// For example, "MD5:12:34:56" drops "MD5:", keeps "12" up to the next colon and gives "12..". An
// algorithm name followed by 40 characters keeps the first 16 of them plus "..". The ".." is
// appended even when nothing was cut.
std::string ShortFingerprint(const std::string& fingerprint) {
  if (fingerprint.empty()) return "-";
  // A fingerprint without an algorithm name is shortened as a whole.
  std::string_view value = fingerprint;
  // Only the first colon ends the algorithm name, and only the text after it is kept.
  if (auto colon = value.find(':'); colon != value.npos) {
    value.remove_prefix(colon + 1);
    // find returns npos when no colon follows, and substr(0, npos) then keeps the rest whole.
    value = value.substr(0, value.find(':'));
  }
  return platform::Sprintf("%.16s..", std::string(value));
}

ClientOrExit<KeyClient> Keys::getClient() { return ComputeHandler::getClient<KeyClient>(); }

void Keys::print(const Key& key) { PrintDetail<Key>(key, kKeyDetailRows); }

// The client is made before the progress line, so a session failure returns before anything is
// printed. The tag and resource-group flags are read once and passed unchanged with whatever start
// value ListAll hands the lambda.
CommandResult Keys::List(const Context& c) {
  auto client = getClient();
  if (!client) return client.failure();
  const std::string tag = c.String("tag");
  const std::string group = c.String("resource-group");
  Progress(c, T("Listing keys under account {{.AccountName}} as user {{.Username}}...", Names()));
  return ListAll<Key>(
      c, [&](const std::string& start) { return client->ListWithFilter(tag, group, start); },
      kKeyColumns);
}

// An argument count other than one fails before any session is made.
CommandResult Keys::Get(const Context& c) {
  if (c.NArg() != 1) return Fail(T("key id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient();
  if (!client) return client.failure();
  Progress(c, T("Getting key {{.KeyID}} under account {{.AccountName}} as user {{.Username}}...",
                Names({{"KeyID", id}})));
  return ShowOne(c, client->Get(id), [this](const Key& k) { print(k); });
}

// Exactly two arguments are needed: the key name, then the key text or "@FILE".
CommandResult Keys::Create(const Context& c) {
  if (c.NArg() != 2) return Fail(T("key name and content are required"));
  const std::string& name = c.Args()[0];
  const std::string& given = c.Args()[1];
  // "@FILE": the whole file, as it is, read before any session is made.
  auto public_key = utils::ReadAtFile(given);
  // The reader's own message becomes the command's failure, and no client is made.
  if (!public_key) return Fail(public_key.error().message);
  auto client = getClient();
  if (!client) return client.failure();
  // The line names the targeted resource group; the request carries none.
  Progress(c, T("Creating key {{.Name}} in resource group {{.ResourceGroup}} under account "
                "{{.AccountName}} as user {{.Username}}...",
                NamesWithGroup({{"Name", name}})));
  // Create receives what ReadAtFile returned rather than the raw argument.
  return ShowOne(c, client->Create(name, *public_key), [this](const Key& k) { print(k); });
}

// DeleteConfirmed gets three messages in order: the prompt, the progress line and the done line.
// Only the progress line's values go through Handler::Names, and its template is the one that
// names the account and user.
CommandResult Keys::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(T("key id is required"));
  const std::string& id = c.Args()[0];
  auto client = getClient();
  if (!client) return client.failure();
  // The key id stays plain in the progress line too.
  return DeleteConfirmed(
      c,
      {T("This will delete key {{.KeyID}} and cannot be undone. Continue?", {{"KeyID", id}}),
       T("Deleting key {{.KeyID}} under account {{.AccountName}} as user {{.Username}}...",
         Handler::Names({{"KeyID", id}})),
       T("Key {{.KeyID}} is deleted.", {{"KeyID", id}})},
      [&] { return client->Delete(id); });
}

// Only --name can change, so an empty name fails before any session, as does an argument count
// other than one.
CommandResult Keys::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(T("key id is required"));
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  if (name.empty()) return Fail(T("key name is required"));
  auto client = getClient();
  if (!client) return client.failure();
  Progress(c, T("Updating key {{.KeyID}} under account {{.AccountName}} as user {{.Username}}...",
                Names({{"KeyID", id}})));
  return ShowOne(c, client->Update(id, name), [this](const Key& k) { print(k); });
}

}  // namespace corvel::plugin::commands::compute
