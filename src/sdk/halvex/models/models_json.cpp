// The JSON member lists of the host's records, in field order.
#include "sdk/halvex/models/models_json.h"

namespace corvel::sdk::models {

using record::Field;
using record::Members;

// Found by argument-dependent lookup from record::Codec, whose RecordType concept needs this
// overload to exist; the pointer argument only selects the overload and is never dereferenced.
const Members<Account>& MembersOf(const Account*) {
  // A function-local static, built once at the first call and returned by reference, so the
  // lambdas made by Field, with their captured key and member pointer, live as long as the
  // program.
  static const Members<Account> members{
      Field("GUID", &Account::GUID),
      Field("Name", &Account::Name),
      Field("Owner", &Account::Owner),
  };
  return members;
}

const Members<ResourceGroup>& MembersOf(const ResourceGroup*) {
  static const Members<ResourceGroup> members{
      Field("GUID", &ResourceGroup::GUID),       Field("Name", &ResourceGroup::Name),
      Field("State", &ResourceGroup::State),     Field("Default", &ResourceGroup::Default),
      Field("QuotaID", &ResourceGroup::QuotaID),
  };
  return members;
}

const Members<PluginRepo>& MembersOf(const PluginRepo*) {
  static const Members<PluginRepo> members{
      Field("Name", &PluginRepo::Name),
      Field("URL", &PluginRepo::URL),
  };
  return members;
}

// Order matters for writing and for reading: Codec reads members in this order and returns the
// first failure it meets, while still reading the rest.
const Members<QuotaFields>& MembersOf(const QuotaFields*) {
  // OmitEmpty replaces only Field's writer, so an empty GUID adds no "guid" key, while reading
  // still goes through Codec<std::string>.
  static const Members<QuotaFields> members{
      record::OmitEmpty("guid", &QuotaFields::GUID),
      Field("name", &QuotaFields::Name),
      Field("memory_limit", &QuotaFields::MemoryLimitInMB),
      Field("instance_memory_limit", &QuotaFields::InstanceMemoryLimitInMB),
      Field("total_routes", &QuotaFields::RoutesLimit),
      Field("total_services", &QuotaFields::ServicesLimit),
      Field("non_basic_services_allowed", &QuotaFields::NonBasicServicesAllowed),
      Field("app_instance_limit", &QuotaFields::AppInstanceLimit),
  };
  return members;
}

const Members<OrganizationFields>& MembersOf(const OrganizationFields*) {
  static const Members<OrganizationFields> members{
      Field("GUID", &OrganizationFields::GUID),
      Field("Name", &OrganizationFields::Name),
      Field("QuotaDefinition", &OrganizationFields::QuotaDefinition),
  };
  return members;
}

const Members<SpaceFields>& MembersOf(const SpaceFields*) {
  static const Members<SpaceFields> members{
      Field("GUID", &SpaceFields::GUID),
      Field("Name", &SpaceFields::Name),
      Field("AllowSSH", &SpaceFields::AllowSSH),
  };
  return members;
}

}  // namespace corvel::sdk::models
