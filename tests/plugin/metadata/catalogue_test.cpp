// The command catalogue: order, counts, the texts of chosen entries, and the
// conversion into the host's metadata records.
#include "plugin/metadata/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>

#include "plugin/metadata/plugin_commands.h"
#include "plugin/quarn_cli_plugin.h"

namespace corvel::plugin::metadata {
namespace {

// Looks up a command by name and records a failure when it is absent, then returns a reference to
// a default-constructed static Command so the calling test can go on.
const Command& Get(std::string_view name) {
  const Command* c = FindCommand(name);
  EXPECT_NE(c, nullptr) << name;
  static const Command none;
  return c != nullptr ? *c : none;
}

// Names are kept in the catalogue's combined form, such as "force, f", so comparisons include the
// short alias.
std::vector<std::string> FlagNames(const Command& c) {
  std::vector<std::string> out;
  for (const auto& f : c.flags) out.push_back(f.names);
  return out;
}

TEST(Catalogue, HoldsTheRegisteredCommandsSortedByName) {
  const auto& cs = Commands();
  // Requiring each name to be strictly less than the next proves both the sort order and that no
  // name appears twice.
  ASSERT_EQ(cs.size(), 88u);
  EXPECT_EQ(cs.front().name, "floating-ip");
  EXPECT_EQ(cs.back().name, "zones");
  for (size_t i = 1; i < cs.size(); ++i) EXPECT_LT(cs[i - 1].name, cs[i].name);

  // Gives the index of a name, or cs.size() when it is absent.
  auto pos = [&](std::string_view n) {
    return std::find_if(cs.begin(), cs.end(), [&](const Command& c) { return c.name == n; }) -
           cs.begin();
  };
  // '-' sorts before letters; a prefix sorts first.
  for (auto [a, b] : std::vector<std::pair<std::string_view, std::string_view>>{
           {"floating-ip", "floating-ip-release"},
           {"floating-ip-update", "floating-ips"},
           {"instance", "instance-action"},
           {"instance-action-cancel", "instance-actions"},
           {"instance-volume-attachments", "instances"},
           {"vpc-default-network-acl-set", "vpc-delete"},
           {"vpc-update", "vpcs"}}) {
    // For example, floating-ip-update and floating-ips first differ at index 11, '-' against 's',
    // and '-' has the lower character code, so the dashed name comes first.
    EXPECT_LT(pos(a), pos(b)) << a << " before " << b;
  }
}

// The defaulted equality compares all four fields, the kind map included, and the stream operator
// lets gtest print both tallies on a mismatch.
struct Counts {
  size_t commands = 0, aliases = 0, flags = 0;
  std::map<FlagKind, size_t> kinds;
  friend bool operator==(const Counts&, const Counts&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Counts& n) {
    os << n.commands << " commands, " << n.aliases << " aliases, " << n.flags << " flags:";
    // Kinds are printed as their integer values.
    for (auto [k, v] : n.kinds) os << " kind" << static_cast<int>(k) << "=" << v;
    return os;
  }
};

// Tallies commands, aliases, flags and flags per kind, and also fails on any hidden flag, since
// every catalogue flag is expected to be visible.
Counts Count(const std::vector<Command>& cs) {
  Counts n;
  for (const auto& c : cs) {
    ++n.commands;
    n.aliases += c.aliases.size();
    for (const auto& f : c.flags) {
      ++n.flags;
      ++n.kinds[f.kind];
      EXPECT_FALSE(f.hidden);
    }
  }
  return n;
}

TEST(Catalogue, CountsOfAliasesAndFlagKinds) {
  // The kind counts add up to the flag totals: 91+74+12+1+1 = 179 registered, and 43+55+5+7 = 110
  // unregistered; map entries exist only for kinds that occur, so the missing Int64 key requires
  // that no unregistered flag is Int64.
  EXPECT_EQ(Count(Commands()), (Counts{88,
                                       76,
                                       179,
                                       {{FlagKind::Bool, 91},
                                        {FlagKind::String, 74},
                                        {FlagKind::Int64, 12},
                                        {FlagKind::Int, 1},
                                        {FlagKind::StringList, 1}}}));
  EXPECT_EQ(Count(UnregisteredCommands()), (Counts{40,
                                                   10,
                                                   110,
                                                   {{FlagKind::Bool, 43},
                                                    {FlagKind::String, 55},
                                                    {FlagKind::Int, 5},
                                                    {FlagKind::StringList, 7}}}));
}

// A failed set insertion flags a repeated command row, and each flag row's command must be among
// the declared rows.
TEST(Catalogue, EveryFlagRowBelongsToADeclaredCommand) {
  std::set<std::string_view> names;
  for (const auto& row : CommandRows()) EXPECT_TRUE(names.insert(row.name).second) << row.name;
  for (const auto& row : FlagRows()) EXPECT_TRUE(names.count(row.command)) << row.command;
}

TEST(Catalogue, CategoriesOfTheRegisteredCommands) {
  std::set<std::string> cats;
  for (const auto& c : Commands()) cats.insert(c.category);
  // The set must match exactly, so an added category or a changed spelling fails.
  EXPECT_EQ(cats, (std::set<std::string>{"Images", "SSH-Keys", "Instances", "Instance-Profiles",
                                         "Geography", "Floating-IPs", "VPCs", "Subnets",
                                         "Public-Gateways", "SecurityGroups", "NetworkACLs"}));
  EXPECT_EQ(Get("instance-profiles").category, "Instance-Profiles");
  EXPECT_EQ(Get("instance-profile").category, "Instance-Profiles");
  EXPECT_EQ(Get("zones").category, "Geography");
}

TEST(Catalogue, UsageLinesKeepTheUnexpandedPrefixAndTheirBlanks) {
  for (const auto& c : Commands()) {
    // rfind with position 0 returning 0 means the usage starts with the prefix, with
    // ${COMMAND_NAME} kept literal rather than expanded.
    EXPECT_EQ(c.usage.rfind("${COMMAND_NAME} cv " + c.name, 0), 0u) << c.usage;
  }
  EXPECT_EQ(Get("key-create").usage, "${COMMAND_NAME} cv key-create KEY_NAME (KEY | @KEY_FILE)");
  EXPECT_EQ(Get("public-gateway-create").usage,
            "${COMMAND_NAME} cv public-gateway-create GATEWAY_NAME VPC_ID ZONE ");
  EXPECT_EQ(Get("zones").usage, "${COMMAND_NAME} cv zones REGION_NAME");
  EXPECT_EQ(Get("zone").usage, "${COMMAND_NAME} cv zone REGION_NAME ZONE_NAME");
  EXPECT_EQ(Get("floating-ip-release").usage,
            "${COMMAND_NAME} cv floating-ip-release <ip address>");
  size_t longest = 0;
  for (const auto& c : Commands()) longest = std::max(longest, c.usage.size());
  // Comparing against the maximum lets a tie pass, so instance-create needs only to be among the
  // longest.
  EXPECT_EQ(Get("instance-create").usage.size(), longest);
}

TEST(Catalogue, FlagOrderAndTextsOfChosenCommands) {
  EXPECT_TRUE(Get("instance-action-cancel").flags.empty());
  for (auto name : {"instance-stop", "instance-reboot", "instance-reset"}) {
    EXPECT_EQ(FlagNames(Get(name)), (std::vector<std::string>{"json", "force, f"})) << name;
  }
  EXPECT_EQ(FlagNames(Get("instance-network-interfaces")),
            (std::vector<std::string>{"json", "resource-group, g", "tag"}));
  EXPECT_EQ(
      FlagNames(Get("instance-create")),
      (std::vector<std::string>{"generation", "boot-volume", "volumes", "image", "security-groups",
                                "keys", "profile", "user-data", "zone", "json"}));
  EXPECT_EQ(FlagNames(Get("vpc-create")),
            (std::vector<std::string>{"default-network-acl", "default", "json"}));
  // Index 1 is the "default" flag, the only bool among the three.
  EXPECT_EQ(Get("vpc-create").flags[1].kind, FlagKind::Bool);

  const auto& fips = Get("floating-ips");
  EXPECT_EQ(fips.flags[2].names, "zone");
  // Indices follow catalogue flag order, and the leading blank of the usage text is expected
  // verbatim.
  EXPECT_EQ(fips.flags[2].usage, " List floating ips which belong to given zone");
  EXPECT_EQ(Get("public-gateway-create").flags[0].usage,
            " ID of the floating ip bound to the public gateway");
  EXPECT_EQ(Get("subnet-create").flags[4].names, "ipv4_address_count");
  EXPECT_EQ(Get("subnet-create").flags[4].kind, FlagKind::Int);
  EXPECT_EQ(Get("instance-network-interface-create").flags[3].kind, FlagKind::StringList);
  EXPECT_EQ(Get("instance-create").flags[4].kind, FlagKind::String);

  // The rule flags carry the same four texts on all three rule commands.
  const std::map<std::string, std::string> rule_texts = {
      {"icmp-type",
       "ICMP traffic type to allow. Valid values from 0 to 254. This is specified only when "
       "protocol is set to icmp"},
      {"icmp-code",
       "ICMP traffic code to allow. Valid values from 0 to 255. This is specified only when "
       "protocol is set to icmp"},
      {"port-min",
       "Minimum port nubmer. Valid values are from 1 to 65535. This is specified only when "
       "protocol is set to tcp or udp"},
      {"port-max",
       "Maximum port number. Valid values are from 1 to 65535.This is specified only when "
       "protocol is set to tcp or udp"}};
  for (auto name : {"security-group-rule-add", "network-acl-rule-add", "network-acl-rule-update"}) {
    size_t seen = 0;
    for (const auto& f : Get(name).flags) {
      auto it = rule_texts.find(f.names);
      if (it == rule_texts.end()) continue;
      ++seen;
      EXPECT_EQ(f.usage, it->second) << name;
      EXPECT_EQ(f.kind, FlagKind::Int64) << name;
    }
    // Counting the matches makes a command that lacks one of the four flags fail, even when every
    // flag it does have matches.
    EXPECT_EQ(seen, 4u) << name;
  }
}

TEST(Catalogue, CommonFlagsCarryTheirCommonTexts) {
  // Both command lists are checked, so the json and "force, f" texts hold for unregistered entries
  // too.
  for (const auto* list : {&Commands(), &UnregisteredCommands()}) {
    for (const auto& c : *list) {
      for (const auto& f : c.flags) {
        if (f.names == "json") {
          EXPECT_EQ(f.usage, "Format output in JSON") << c.name;
        }
        if (f.names == "force, f") {
          EXPECT_EQ(f.usage, "Force the operation without confirmation") << c.name;
          // Names() is expected to split the combined string into the long name and its short
          // alias.
          EXPECT_EQ(f.Names(), (std::vector<std::string>{"force", "f"}));
        }
      }
    }
  }
}

// The 40 unregistered entries must be invisible to FindCommand yet recognised by IsUnregistered,
// while registered names and names in neither list are not.
TEST(Catalogue, UnregisteredEntriesStayApart) {
  const auto& un = UnregisteredCommands();
  ASSERT_EQ(un.size(), 40u);
  EXPECT_EQ(un.front().name, "flavors");
  EXPECT_EQ(un.back().name, "volume-update");
  for (const auto& c : un) {
    EXPECT_EQ(FindCommand(c.name), nullptr) << c.name;
    EXPECT_TRUE(IsUnregistered(c.name)) << c.name;
    EXPECT_EQ(c.usage.rfind("${COMMAND_NAME} cv " + c.name, 0), 0u) << c.usage;
  }
  for (const auto& c : Commands()) EXPECT_FALSE(IsUnregistered(c.name)) << c.name;
  EXPECT_FALSE(IsUnregistered("init"));  // a dispatch name only, not a catalogue entry
  EXPECT_FALSE(IsUnregistered("vpc-address-prefixes"));
}

// Building a single command by name must reproduce its Commands() entry field by field, flag order
// included.
TEST(Catalogue, OneCommandBuiltAloneEqualsItsEntry) {
  for (const auto& c : Commands()) {
    const std::optional<Command> alone = BuildCommand(c.name);
    ASSERT_TRUE(alone.has_value()) << c.name;
    EXPECT_EQ(alone->name, c.name);
    EXPECT_EQ(alone->aliases, c.aliases) << c.name;
    EXPECT_EQ(alone->usage, c.usage) << c.name;
    EXPECT_EQ(alone->description, c.description) << c.name;
    EXPECT_EQ(alone->category, c.category) << c.name;
    ASSERT_EQ(alone->flags.size(), c.flags.size()) << c.name;
    for (size_t i = 0; i < c.flags.size(); ++i) {
      EXPECT_EQ(alone->flags[i].names, c.flags[i].names) << c.name;
      EXPECT_EQ(alone->flags[i].usage, c.flags[i].usage) << c.name;
      EXPECT_EQ(alone->flags[i].kind, c.flags[i].kind) << c.name;
      EXPECT_EQ(alone->flags[i].hidden, c.flags[i].hidden) << c.name;
    }
  }
  // Unregistered names, dispatch-only names, the empty string, wrong letter case and unknown names
  // all yield no value.
  for (const char* name : {"servers", "volume-create", "init", "", "VPCS", "nosuch"})
    EXPECT_FALSE(BuildCommand(name).has_value()) << name;
}

TEST(PluginCommands, ConvertsAliasesFlagsAndValueKinds) {
  const auto host = GetPluginCommands();
  ASSERT_EQ(host.size(), 88u);
  // The map assumes names are unique, which the sorting test establishes.
  std::map<std::string, const sdk::plugin::Command*> by;
  for (const auto& c : host) by[c.Name] = &c;

  for (const auto& c : host) {
    EXPECT_EQ(c.Namespace, "cv");
    EXPECT_FALSE(c.Hidden);
    ASSERT_TRUE(c.Flags.has_value()) << c.Name;
  }
  // Commands without aliases get an empty Alias string.
  EXPECT_EQ(by["images"]->Alias, "");
  EXPECT_EQ(by["regions"]->Alias, "");
  EXPECT_EQ(by["vpcs"]->Alias, "");
  EXPECT_EQ(by["instances"]->Alias, "ins");
  EXPECT_EQ(by["key-create"]->Alias, "keyc");
  // Present but empty: the answer shows [] rather than null.
  EXPECT_TRUE(by["instance-action-cancel"]->Flags->empty());

  const auto& force = by["key-delete"]->Flags->at(0);
  // A bool flag keeps its combined name and usage text and converts with both booleans false.
  EXPECT_EQ(force, (sdk::plugin::Flag{"force, f", "Force the operation without confirmation", false,
                                      false}));
  const auto& rg = by["keys"]->Flags->at(1);
  EXPECT_EQ(rg.Name, "resource-group, g");
  EXPECT_TRUE(rg.HasValue);
  // Each non-bool kind, integer, 64-bit integer, list or string, converts to HasValue true, while
  // bool flags convert to false.
  EXPECT_TRUE(by["subnet-create"]->Flags->at(4).HasValue);                      // machine integer
  EXPECT_TRUE(by["security-group-rule-add"]->Flags->at(1).HasValue);            // 64-bit integer
  EXPECT_TRUE(by["instance-network-interface-create"]->Flags->at(3).HasValue);  // list
  EXPECT_FALSE(by["vpc-create"]->Flags->at(1).HasValue);                        // default
  EXPECT_FALSE(by["vpc-create"]->Flags->at(2).HasValue);                        // json
}

TEST(QuarnCliPlugin, MetadataNamesThePluginAndIsMadeAfreshEachCall) {
  QuarnCliPlugin plugin;
  auto a = plugin.GetMetadata();
  auto b = plugin.GetMetadata();
  EXPECT_EQ(a.Name, "corvel");
  EXPECT_EQ(a.Version, (sdk::plugin::VersionType{0, 1, 3}));
  EXPECT_EQ(a.MinCliVersion, (sdk::plugin::VersionType{0, 6, 4}));
  EXPECT_EQ(a.SDKVersion, (sdk::plugin::VersionType{0, 0, 0}));
  ASSERT_TRUE(a.Namespaces.has_value());
  EXPECT_EQ(*a.Namespaces,
            (std::vector<sdk::plugin::Namespace>{{"cv", "Plug-in for the Orvane Cloud Corvel."}}));
  EXPECT_EQ(a, b);
  // Two calls share no records: changing one leaves the other as it was.
  a.Commands->front().Name = "changed";
  // floating-ip is first because the host records follow the name-sorted catalogue order.
  EXPECT_EQ(b.Commands->front().Name, "floating-ip");
  EXPECT_EQ(plugin.GetMetadata().Commands->front().Name, "floating-ip");
}

}  // namespace
}  // namespace corvel::plugin::metadata
