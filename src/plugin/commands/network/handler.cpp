// The network handler frame.
#include "plugin/commands/network/handler.h"

#include "plugin/utils/display.h"
#include "plugin/utils/tokens.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::network {

using i18n::T;
using sdk::terminal::EntityNameColor;

// The steps run in a fixed order: the token, then the endpoint, then the session. The first
// failure is reported through FailGotError and returned as the variant's ExitError, so callers
// must not report it again.
std::variant<std::shared_ptr<clientlib::session::Session>, ExitError>
NetworkHandler::openSession() {
  auto token = utils::GetTokens(context, ui);
  if (!token) return utils::FailGotError(token.error(), ui);
  auto endpoint = utils::GetEndpoint();
  if (!endpoint) return utils::FailGotError(endpoint.error(), ui);
  auto session = clientlib::session::New(*token, *endpoint, utils::GetDebug(context));
  // A null session carries no error of its own, so a fixed message is reported in its place.
  if (!session) {
    return utils::FailGotError(platform::Error("the API session could not be made"), ui);
  }
  return session;
}

i18n::Values NetworkHandler::Names(i18n::Values more) {
  // insert_or_assign means AccountName and Username replace any values under those keys that the
  // caller put in `more`.
  more.insert_or_assign("AccountName", EntityNameColor(context.CurrentAccount().Name));
  more.insert_or_assign("Username", EntityNameColor(context.UserEmail()));
  return more;
}

i18n::Values NetworkHandler::NamesWithGroup(i18n::Values more) {
  // ResourceGroup likewise replaces a caller's value. Names then adds the account and user.
  more.insert_or_assign("ResourceGroup", EntityNameColor(context.CurrentResourceGroup().Name));
  return Names(std::move(more));
}

void NetworkHandler::Say(std::string_view line) { ui.Say(line); }

void NetworkHandler::Progress(const Context& command_line, std::string_view line) {
  // With --json the progress line is left out, so nothing comes before the JSON output.
  if (!command_line.Bool("json")) ui.Say(line);
}

ExitError NetworkHandler::Fail(std::string_view message) {
  return utils::FailWithError(message, ui);
}

ExitError NetworkHandler::FailGot(const platform::Error& error) {
  return utils::FailGotError(error, ui);
}

Confirmation NetworkHandler::ConfirmDelete(const Context& command_line, std::string_view question) {
  // With -f the question is never asked and the delete goes ahead.
  if (command_line.IsSet("f")) return {true, std::nullopt};
  auto answer = ui.Confirm(question);
  // The reading error's message becomes the exit error with status 1.
  if (!answer.status.ok()) return {false, ExitError{answer.status.error().message, 1}};
  if (!answer.value) {
    ui.Say(T("Aborted."));
    return {false, std::nullopt};
  }
  return {true, std::nullopt};
}

void NetworkHandler::Deleted(std::string_view message) {
  ui.Ok();
  ui.Say(message);
}

std::unique_ptr<sdk::terminal::Table> NetworkHandler::DetailTable() {
  // A detail table has two empty headings. Its rows are label and value pairs added by the caller.
  return ui.Table({T(""), T("")});
}

std::string CreatedText(const platform::DateTime& created_at) {
  // The time is first formatted as RFC 3339 text, then turned into relative text by HumanizeDate.
  return utils::HumanizeDate(platform::FormatRfc3339(created_at, 3));
}

std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

std::string RuleProtocolCell(const std::string& protocol, const std::optional<int64_t>& type,
                             const std::optional<int64_t>& code,
                             const std::optional<int64_t>& port_min,
                             const std::optional<int64_t>& port_max) {
  const NetworkHeaders& h = Headers();
  std::string cell = protocol;
  // For "all", the type, code and port numbers are ignored and the protocol alone is the cell.
  if (protocol == "all") return cell;
  const bool icmp = protocol == "icmp";
  // ICMP rules show type and code; every other protocol shows the port range. For example, "tcp"
  // with port_min 22 and port_max 22 gives "tcp " + Ports+Min + "=22," + Max + "=22".
  const auto& first = icmp ? type : port_min;
  const auto& second = icmp ? code : port_max;
  if (first) cell += " " + (icmp ? h.Type : h.Ports + h.Min) + "=" + utils::Itoa(*first);
  if (second) cell += "," + (icmp ? h.Code : h.Max) + "=" + utils::Itoa(*second);
  return cell;
}

}  // namespace corvel::plugin::commands::network
