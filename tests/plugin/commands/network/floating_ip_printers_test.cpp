// The floating IP printers as the compute commands call them: on a handler
// value of their own, with lists that hold absent entries or zone-less records.
#include <gtest/gtest.h>

#include <sstream>

#include "plugin/commands/network/floating_ips.h"
#include "plugin/utils/fake_context.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {
namespace {

namespace models = api::models;

// Streams come before `ui` because members are built in declaration order, so NewUI receives
// already-built streams. Colours are off for plain comparison.
struct Screen {
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<sdk::terminal::UI> ui = sdk::terminal::NewUI(in, out);
  test::FakeContext context;
  sdk::terminal::ScopedColors colors{false};
};

// The cells of each printed line: the texts between runs of three blanks.
std::vector<std::vector<std::string>> Cells(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  // Splits on three blanks and then skips any longer run of padding. For example, "ID   Address
  // Name" gives ID, Address and Name. A cell that itself holds three blanks would be split in two.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    size_t at = 0;
    while (at < line.size()) {
      size_t end = line.find("   ", at);
      if (end == std::string::npos) end = line.size();
      cells.push_back(line.substr(at, end - at));
      // A line ending in padding stops here instead of adding an empty last cell.
      at = line.find_first_not_of(' ', end);
      if (at == std::string::npos) break;
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

// `address` is the target's primary IPv4 address, not the floating address, which is fixed. An
// empty one prints as a gateway target, as the detail test shows.
models::FloatingIP Bound(std::string id, std::string address) {
  models::FloatingIP f;
  f.ID = std::move(id);
  f.Address = "169.1.2.3";
  f.Name = "ip";
  f.Status = "available";
  f.Target = models::FloatingIPTarget{};
  f.Target->ID = "nic-00000001";
  f.Target->Name = "web";
  f.Target->PrimaryIPV4Address = std::move(address);
  return f;
}

// The absent entry still takes a row, giving three rows: headings, the record and the absent
// entry.
TEST(FloatingIPPrinters, ListOfAnInterfaceShowsZoneDashForAZonelessRecordAndKeepsAbsentEntries) {
  Screen s;
  models::NamedList<models::FloatingIP> list;
  list.push_back(Bound("f-1", "10.0.0.5"));
  list.push_back(std::nullopt);
  FloatingIPs(*s.ui, s.context).PrintList(list);
  const std::vector<std::vector<std::string>> rows = Cells(s.out.str());
  ASSERT_EQ(rows.size(), 3u) << s.out.str();
  EXPECT_EQ(rows[0], (std::vector<std::string>{"ID", "Address", "Name", "Target", "Target Type",
                                               "Created", "Status", "Zone", "Resource Group",
                                               "Tags"}));
  ASSERT_EQ(rows[1].size(), 10u);
  // The target ID is shortened to its first eight characters plus "-.", so "nic-00000001" becomes
  // "nic-0000-.".
  EXPECT_EQ(rows[1][3], "web(nic-0000-.)");
  EXPECT_EQ(rows[1][4], "intf (10.0.0.5)");
  // A record with no zone, resource group or tags shows "-" in each of those cells.
  EXPECT_EQ(rows[1][7], "-") << "zone-less record";
  EXPECT_EQ(rows[1][8], "-");
  EXPECT_EQ(rows[1][9], "-");
}

TEST(FloatingIPPrinters, DetailOfAGatewayTargetShowsGwAndADashAddress) {
  Screen s;
  FloatingIPs(*s.ui, s.context).Print(Bound("f-2", ""));
  const std::string text = s.out.str();
  // Detail labels are padded to one width, then the value and three blanks follow.
  EXPECT_NE(text.find("\nTarget Type      gw   \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nTarget IP        -   \n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nZone             -   \n"), std::string::npos) << text;
}

}  // namespace
}  // namespace corvel::plugin::commands::network
