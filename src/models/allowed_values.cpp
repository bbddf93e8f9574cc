// The regions client's allowed-values tables, decoded from their literals.
#include "models/allowed_values.h"

#include <string_view>

#include "platform/validation.h"

namespace corvel::client::models {
namespace {

// The distinct value lists, each a compact JSON array in table order.
enum List : int {
  // Each enumerator is the index of its literal in kLiterals, so both must name the same lists in
  // the same order. An enumerator added without its literal, or out of step with it, would pick
  // another list's values or read past the array.
  kArchitectures,
  kGpuMakers,
  kGpuModels,
  kPendingAvailable,
  // The only list read two ways: table 5 marks it kGeneration, while tables 60, 61, 63, 64, 66 and
  // 73 take the same literal as plain text.
  kGenerations,
  kImageFormats,
  kImageStates,
  kVisibilities,
  // Key lengths and IOPS are the two numeric lists, and every table built from them marks itself
  // kInt32 or kInt64 respectively.
  kKeyLengths,
  kKeyTypes,
  kActions,
  kDirections,
  kIPVersions,
  kProtocols,
  kIops,
  kServerTypes,
  kBillingTerms,
  kVolumeTypes,
  kActionTypes,
  kSubnetIPVersions,
  // Backs table 46, index kRegionStatus; kZoneStates below backs table 76, index kZoneStatus.
  kRegionStates,
  // Backs table 47, index kQuarnerrorErrorsItemsTargetType.
  kTargetTypes,
  kServerStates,
  kActionStates,
  kInterfaceStates,
  kInterfaceTypes,
  kAttachmentStates,
  kTargetStates,
  kVolumeStates,
  kSnapshotStates,
  kVpcStates,
  kZoneStates,
};
// Lists are shared between tables: kArchitectures alone backs tables 1, 6, 10 and 55, so editing
// one literal changes every table built from it.
constexpr std::string_view kLiterals[] = {
    R"(["amd64","powerpc"])",
    R"(["nvidia"])",
    R"(["k40","k80"])",
    R"(["pending","available"])",
    R"(["gt","gc"])",
    R"(["raw","qcow2","vmdk","vhdx","vdi","ova","box"])",
    R"(["pending","available","corrupt"])",
    R"(["public","private"])",
    R"([2048,4096])",
    R"(["rsa"])",
    R"(["allow","deny"])",
    R"(["ingress","egress"])",
    R"(["ipv4","ipv6"])",
    R"(["all","icmp","tcp","udp"])",
    R"([1000,10000,100000])",
    R"(["virtual"])",
    R"(["hourly","monthly"])",
    R"(["boot","data"])",
    R"(["start","stop","reboot","reset"])",
    R"(["ipv4","ipv6","both"])",
    R"(["available","unavailable"])",
    R"(["field","parameter","header"])",
    R"(["stopped","starting","running","pausing","paused","resuming","stopping","restarting"])",
    R"(["pending","running","failed","completed"])",
    R"(["available","failed","pending"])",
    R"(["primary","secondary"])",
    R"(["attaching","attached","detaching"])",
    R"(["pending","available","failed"])",
    R"(["pending","available","pending_deletion"])",
    R"(["pending","complete"])",
    R"(["available","pending"])",
    R"(["available","unavailable","impaired"])",
};

using enum ValueType;

// Each table's list and element type, in build order, with its unit.
struct Table {
  // Index into kLiterals.
  List list;
  // kText unless given. kGeneration also builds as text; only kInt32 and kInt64 build as numbers.
  ValueType type = kText;
};
// Row i is table index i, the number callers and the header's constants pass; the trailing
// comments count from 1, so "5 generation" is index 4, kGenerationValues. Inserting or moving a
// row shifts every later index and leaves those constants pointing at other tables.
constexpr Table kTables[kAllowedValuesTableCount] = {
    {kArchitectures},             // 1 flavor_cpu
    {kGpuMakers},                 // 2 flavor_gpu
    {kGpuModels},                 // 3 flavor_gpu
    {kPendingAvailable},          // 4 floating_ip
    {kGenerations, kGeneration},  // 5 generation
    {kArchitectures},             // 6 image
    {kImageFormats},              // 7 image
    {kImageStates},               // 8 image
    {kVisibilities},              // 9 image
    {kArchitectures},             // 10 image_from_server_template
    {kImageFormats},              // 11 image_from_server_template
    {kKeyLengths, kInt32},        // 12 key
    {kKeyTypes},                  // 13 key
    {kActions},                   // 14 network_acl_rule
    {kDirections},                // 15 network_acl_rule
    {kIPVersions},                // 16 network_acl_rule
    {kActions},                   // 17 patch_network_acls_network_acl_id_rules_id_params_body
    {kDirections},                // 18 patch_network_acls_network_acl_id_rules_id_params_body
    {kDirections},                // 19 patch_security_groups_security_group_id_rules_id_params_body
    {kIPVersions},                // 20 patch_security_groups_security_group_id_rules_id_params_body
    {kProtocols},                 // 21 patch_security_groups_security_group_id_rules_id_params_body
    {kIops, kInt64},              // 22 patch_volumes_id_params_body
    {kKeyTypes},                  // 23 post_keys_params_body
    {kActions},                   // 24 post_network_acls_network_acl_id_rules_params_body
    {kDirections},                // 25 post_network_acls_network_acl_id_rules_params_body
    {kActions},                   // 26 post_network_acls_params_body_rules_items
    {kDirections},                // 27 post_network_acls_params_body_rules_items
    {kDirections},                // 28 post_security_groups_params_body_rules_items
    {kIPVersions},                // 29 post_security_groups_params_body_rules_items
    {kProtocols},                 // 30 post_security_groups_params_body_rules_items
    {kDirections},                // 31 post_security_groups_security_group_id_rules_params_body
    {kIPVersions},                // 32 post_security_groups_security_group_id_rules_params_body
    {kProtocols},                 // 33 post_security_groups_security_group_id_rules_params_body
    {kServerTypes},               // 34 post_servers_params_body
    {kBillingTerms},              // 35 post_servers_params_body_boot_volume_attachment_volume
    {kIops, kInt64},              // 36 post_servers_params_body_boot_volume_attachment_volume
    {kVolumeTypes},               // 37 post_servers_params_body_boot_volume_attachment_volume
    {kBillingTerms},              // 38 post_servers_params_body_volume_attachments_items_volume
    {kIops, kInt64},              // 39 post_servers_params_body_volume_attachments_items_volume
    {kVolumeTypes},               // 40 post_servers_params_body_volume_attachments_items_volume
    {kActionTypes},               // 41 post_servers_server_id_actions_params_body
    {kSubnetIPVersions},          // 42 post_subnets_params_body
    {kBillingTerms},              // 43 post_volumes_params_body
    {kIops, kInt64},              // 44 post_volumes_params_body
    {kVolumeTypes},               // 45 post_volumes_params_body
    {kRegionStates},              // 46 region
    {kTargetTypes},               // 47 quarnerror_errors_items_target
    {kDirections},                // 48 security_group_rule
    {kIPVersions},                // 49 security_group_rule
    {kProtocols},                 // 50 security_group_rule
    {kServerStates},              // 51 server
    {kServerTypes},               // 52 server
    {kActionStates},              // 53 server_action
    {kActionTypes},               // 54 server_action
    {kArchitectures},             // 55 server_cpu
    {kGpuMakers},                 // 56 server_gpu
    {kGpuModels},                 // 57 server_gpu
    {kInterfaceStates},           // 58 server_network_interface
    {kInterfaceTypes},            // 59 server_network_interface
    {kGenerations},               // 60 server_package
    {kGenerations},               // 61 server_profile
    {kAttachmentStates},          // 62 server_volume_attachment
    {kGenerations},               // 63 share
    {kGenerations},               // 64 share_profile
    {kTargetStates},              // 65 sharetarget
    {kGenerations},               // 66 subnet
    {kSubnetIPVersions},          // 67 subnet
    {kPendingAvailable},          // 68 subnet
    {kBillingTerms},              // 69 volume
    {kIops, kInt64},              // 70 volume
    {kVolumeStates},              // 71 volume
    {kVolumeTypes},               // 72 volume
    {kGenerations},               // 73 volume_profile
    {kSnapshotStates},            // 74 volume_snapshot
    {kVpcStates},                 // 75 vpc
    {kZoneStates},                // 76 zone
};

platform::validation::AllowedValueTables& Tables() {
  // A function-local static: the literal list is assembled on the first call from any function
  // below. The language has that construction run once, even when the first calls come from
  // several threads.
  static platform::validation::AllowedValueTables tables([] {
    std::vector<platform::validation::TableLiteral> literals;
    for (const Table& t : kTables) {
      // The second field is the integer width the literal is read at: {kKeyLengths, kInt32} gives
      // 32, {kIops, kInt64} gives 64, and kText and kGeneration both give 0.
      literals.push_back({kLiterals[t.list], t.type == kInt32 ? 32 : t.type == kInt64 ? 64 : 0});
    }
    return literals;
  }());
  return tables;
}

}  // namespace

// The first call here also constructs the table set, if no lookup has done so yet.
platform::Status BuildAllowedValueTables() { return Tables().Build(); }

// Answers from kTables alone, without building anything: TableValueType(11) is kInt32 (row 12,
// key), while -1 and 76 give kText.
ValueType TableValueType(int table) {
  return table >= 0 && table < kAllowedValuesTableCount ? kTables[table].type : kText;
}

// Generation tables answer here as well, since they build as text.
const std::vector<std::string>& TextValues(int table) { return Tables().Text(table); }

const std::vector<int64_t>& NumberValues(int table) { return Tables().Numbers(table); }

// Converted once, on the first call, and kept; every later call returns the same vector, whatever
// the table holds by then.
const std::vector<Generation>& GenerationValues() {
  static const std::vector<Generation> values = [] {
    std::vector<Generation> generations;
    // kGenerationValues is index 4, the kGeneration row; each text becomes a Generation, in table
    // order.
    for (const auto& text : TextValues(kGenerationValues)) generations.emplace_back(text);
    return generations;
  }();
  return values;
}

}  // namespace corvel::client::models
