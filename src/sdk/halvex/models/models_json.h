// The JSON member lists of the host's records.
#pragma once

#include "sdk/halvex/models/json_record.h"
#include "sdk/halvex/models/models.h"

namespace corvel::sdk::models {

// Declared in the records' own namespace so that argument-dependent lookup inside record::Codec
// finds them; a record without an overload here does not satisfy RecordType.
const record::Members<Account>& MembersOf(const Account*);
const record::Members<ResourceGroup>& MembersOf(const ResourceGroup*);
const record::Members<PluginRepo>& MembersOf(const PluginRepo*);
const record::Members<QuotaFields>& MembersOf(const QuotaFields*);
const record::Members<OrganizationFields>& MembersOf(const OrganizationFields*);
const record::Members<SpaceFields>& MembersOf(const SpaceFields*);

}  // namespace corvel::sdk::models
