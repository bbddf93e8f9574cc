// The zone commands.
#include "plugin/commands/geography/zones.h"

#include "clientlib/clients/geography/zone_client.h"
#include "plugin/commands/geography/headers.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::geography {

using api::models::Zone;
using clientlib::clients::geography::ZoneClient;
using i18n::T;
using sdk::terminal::EntityNameColor;

namespace {

// The name of the zone's region; "-" for a zone that names none.
std::string RegionOf(const Zone& zone) {
  // A zone with no Region reference shows "-" in both the list table and the detail view. A
  // reference that is present but has an empty name shows as an empty cell.
  if (!zone.Region) return "-";
  return zone.Region->Name;
}

}  // namespace

CommandResult Zones::List(const Context& c) {
  // Exactly one operand is accepted. Zero or two operands both fail with status 1 and the same
  // message.
  if (c.NArg() != 1) return Fail(T("region name is required"));
  const std::string& region = c.Args()[0];
  // The client, and so the session, is made before the progress line. A token or endpoint failure
  // is therefore reported without the progress line being printed first.
  auto client = getClient<ZoneClient>();
  if (!client) return client.failure();
  Progress(c, T("Listing zones in region {{.RegionName}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"RegionName", EntityNameColor(region)}})));
  auto zones = client->List(region);
  if (!zones) return FailGot(zones.error());
  if (c.Bool("json")) {
    utils::WriteJSON(*zones, ui);  // as the answer held it: null for none, [] for empty
    return std::nullopt;
  }
  const GeographyHeaders& h = Headers();
  auto table = ui.Table({h.Name, h.Region, h.Status});
  // An absent entry shows as this value-initialised Zone. It gives empty name and status cells,
  // and its Region reference is unset, so RegionOf gives "-".
  const Zone empty{};
  for (const auto& zone : *zones) {
    const Zone& z = zone ? *zone : empty;
    table->Add({z.Name, RegionOf(z), z.Status});
  }
  table->Print();
  return std::nullopt;
}

CommandResult Zones::Get(const Context& c) {
  // The order of the two operands is fixed: the region comes first, then the zone.
  if (c.NArg() != 2) return Fail(T("region name and zone name are required"));
  const std::string& region = c.Args()[0];
  const std::string& zone = c.Args()[1];
  auto client = getClient<ZoneClient>();
  if (!client) return client.failure();
  Progress(
      c, T("Getting zones {{.ZoneName}} in region {{.RegionName}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"ZoneName", EntityNameColor(zone)}, {"RegionName", EntityNameColor(region)}})));
  // ShowOne reports a failed call once through FailGot. Otherwise it writes the zone as JSON with
  // --json, or hands it to print.
  return ShowOne(c, client->Get(region, zone), [this](const Zone& z) { print(z); });
}

void Zones::print(const Zone& zone) {
  const GeographyHeaders& h = Headers();
  auto table = DetailTable();
  table->Add({h.Name, zone.Name});
  table->Add({h.Region, RegionOf(zone)});
  table->Add({h.Status, zone.Status});
  table->Print();
}

}  // namespace corvel::plugin::commands::geography
