// The region commands.
#include "plugin/commands/geography/regions.h"

#include "plugin/commands/geography/headers.h"
#include "plugin/utils/tokens.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::geography {

namespace models = client::models;
using i18n::T;
using sdk::terminal::EntityNameColor;

namespace {

// The regions client's base: the API host's "/v1" over HTTPS; empty when
// CV_URL is refused, which List and Get report before any request.
std::string BaseURL() {
  auto endpoint = utils::GetEndpoint();
  return endpoint ? "https://" + *endpoint + "/v1" : std::string();
}

}  // namespace

Regions::Regions(UI& ui, PluginContext& context)
    : Regions(ui, context, client::geography::NewClient(context, nullptr, BaseURL())) {}

Regions NewRegions(UI& ui, PluginContext& context) { return Regions(ui, context); }

CommandResult Regions::List(const Context& c) {
  // No token is fetched here: the regions client reads the stored one and
  // refreshes it on a 401 answer.
  Progress(c,
           T("Listing regions under account {{.AccountName}} as user {{.Username}}...", Names()));
  if (auto endpoint = utils::GetEndpoint(); !endpoint) return FailGot(endpoint.error());
  client::geography::GetRegionsParams params;
  auto ok = client.GetRegions(&params);
  if (!ok) return FailGot(ok.error());
  const auto& regions = ok->Payload.Regions;
  if (c.Bool("json")) {
    // The list alone, not the body around it: null when the answer had none.
    utils::WriteJSON(regions, ui);
    return std::nullopt;
  }
  const GeographyHeaders& h = Headers();
  auto table = ui.Table({h.Name, h.Endpoint, h.Status});
  if (regions) {
    const models::Region empty{};
    for (const auto& region : *regions) {
      const models::Region& r = region ? *region : empty;
      table->Add({r.Name, r.Endpoint, r.Status});
    }
  }
  table->Print();
  return std::nullopt;
}

CommandResult Regions::Get(const Context& c) {
  if (c.NArg() < 1) return Fail(T("region name is required"));
  client::geography::GetRegionsNameParams params;
  params.Name = c.Args()[0];
  Progress(c, T("Getting region {{.RegionName}} under account {{.AccountName}} as user "
                "{{.Username}}...",
                Names({{"RegionName", EntityNameColor(params.Name)}})));
  if (auto endpoint = utils::GetEndpoint(); !endpoint) return FailGot(endpoint.error());
  auto ok = client.GetRegionsName(&params);
  if (!ok) return FailGot(ok.error());
  const models::Region& region = ok->Payload;
  if (c.Bool("json")) {
    utils::WriteJSON(region, ui);
    return std::nullopt;
  }
  const GeographyHeaders& h = Headers();
  auto table = DetailTable();
  table->Add({h.Name, region.Name});
  table->Add({h.Endpoint, region.Endpoint});
  table->Add({h.Status, region.Status});
  table->Print();
  return std::nullopt;
}

}  // namespace corvel::plugin::commands::geography
