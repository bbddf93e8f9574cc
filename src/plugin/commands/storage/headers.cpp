// The storage column header table, declared as data and translated once.
#include "plugin/commands/storage/headers.h"

#include "plugin/i18n/i18n.h"

namespace corvel::plugin::commands::storage {
namespace {

struct Heading {
  std::string StorageHeaders::*member;
  const char* english;
};

// In the order of storage.
constexpr Heading kHeadings[] = {
    {&StorageHeaders::Attachment, "Attachment"},
    {&StorageHeaders::Auto, "Auto"},
    {&StorageHeaders::AutoDelete, "Auto Delete"},
    {&StorageHeaders::Billing, "Billing"},
    {&StorageHeaders::Capacity, "Capacity"},
    {&StorageHeaders::Created, "Created"},
    {&StorageHeaders::Delete, "Delete"},
    {&StorageHeaders::Enc, "Enc"},
    {&StorageHeaders::EncryptionKey, "Encryption Key"},
    {&StorageHeaders::ID, "ID"},
    {&StorageHeaders::IOPS, "IOPS"},
    {&StorageHeaders::Manual, "Manual"},
    {&StorageHeaders::Name, "Name"},
    {&StorageHeaders::Profile, "Profile"},
    {&StorageHeaders::ResourceGroup, "Resource Group"},
    {&StorageHeaders::ToServer, "To Server"},
    {&StorageHeaders::SourceSnapshot, "Source Snapshot"},
    {&StorageHeaders::Status, "Status"},
    {&StorageHeaders::Tags, "Tags"},
    {&StorageHeaders::Type, "Type"},
    {&StorageHeaders::Zone, "Zone"},
};
static_assert(std::size(kHeadings) == 21);

StorageHeaders Translate() {
  StorageHeaders headers;
  for (const auto& h : kHeadings) headers.*(h.member) = i18n::T(h.english);
  return headers;
}

}  // namespace

const StorageHeaders& Headers() {
  static const StorageHeaders headers = Translate();
  return headers;
}

}  // namespace corvel::plugin::commands::storage
