// The storage column header table, declared as data and translated once.
#include "plugin/commands/storage/headers.h"

#include "plugin/commands/frame/headings.h"

namespace corvel::plugin::commands::storage {
namespace {

using Heading = frame::Heading<StorageHeaders>;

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
// StorageHeaders has 21 fields, one for each entry above. Adding a heading without changing this
// count stops the build.
static_assert(std::size(kHeadings) == 21);

}  // namespace

// The function-local static is built on the first call, which C++ makes happen once even across
// threads. Every later call returns that same object, so the locale in effect at the first call
// fixes the texts.
const StorageHeaders& Headers() {
  static const StorageHeaders headers = frame::TranslateHeadings(kHeadings);
  return headers;
}

}  // namespace corvel::plugin::commands::storage
