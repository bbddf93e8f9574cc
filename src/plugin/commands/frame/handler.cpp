// The handler frame.
#include "plugin/commands/frame/handler.h"

#include "clientlib/session/session.h"
#include "platform/format.h"
#include "plugin/utils/display.h"
#include "plugin/utils/tokens.h"
#include "sdk/halvex/terminal/color.h"

namespace corvel::plugin::commands::frame {

using i18n::T;
using sdk::terminal::EntityNameColor;

// Each step stops at its first failure, which is reported through FailGotError and returned as the
// exit error. getClient then wraps a successful session in the client.
std::variant<std::shared_ptr<clientlib::session::Session>, ExitError> Handler::openSession() {
  // A refused CV_URL fails before the token is looked at, so that no
  // renewal is sent for a command that cannot run.
  auto endpoint = utils::GetEndpoint();
  if (!endpoint) return utils::FailGotError(endpoint.error(), ui);
  auto token = utils::GetTokens(context, ui);
  if (!token) return utils::FailGotError(token.error(), ui);
  auto session = clientlib::session::New(*token, *endpoint, utils::GetDebug(context));
  if (!session) {
    // A null session has no error of its own, so a fixed message is reported instead.
    return utils::FailGotError(platform::Error("the API session could not be made"), ui);
  }
  return session;
}

// insert_or_assign overwrites keys, so a caller's own AccountName or Username is always replaced
// with the account's name and the user's email, coloured.
i18n::Values Handler::Names(i18n::Values more) {
  more.insert_or_assign("AccountName", EntityNameColor(context.CurrentAccount().Name));
  more.insert_or_assign("Username", EntityNameColor(context.UserEmail()));
  return more;
}

// ResourceGroup is set from the targeted group, and Names then adds the account and user.
i18n::Values Handler::NamesWithGroup(i18n::Values more) {
  more.insert_or_assign("ResourceGroup", EntityNameColor(context.CurrentResourceGroup().Name));
  return Names(std::move(more));
}

i18n::Values Handler::NamesInGroup(const std::string& given_group, i18n::Values more) {
  // An empty flag value falls back to the targeted group. A typed value is shown as typed,
  // coloured.
  if (given_group.empty()) return NamesWithGroup(std::move(more));
  more.insert_or_assign("ResourceGroup", EntityNameColor(given_group));
  return Names(std::move(more));
}

void Handler::Say(std::string_view line) { ui.Say(line); }

void Handler::Progress(const Context& command_line, std::string_view line) {
  if (!command_line.Bool("json")) ui.Say(line);
}

ExitError Handler::Fail(std::string_view message) { return utils::FailWithError(message, ui); }

ExitError Handler::FailGot(const platform::Error& error) { return utils::FailGotError(error, ui); }

Confirmation Handler::Confirm(const Context& command_line, std::string_view question,
                              ConfirmKind kind) {
  // Power actions go through PromptDelete, and an empty result means go on. For example, nullopt
  // gives {true, nullopt}, while an ExitError gives {false, that error}.
  if (kind == ConfirmKind::kPowerAction) {
    CommandResult result = utils::PromptDelete(command_line, question, ui);
    return {!result, std::move(result)};
  }
  // -f skips the question and proceeds.
  if (command_line.IsSet("f")) return {true, std::nullopt};
  auto answer = ui.Confirm(question);
  // An unreadable answer ends the command with status 1 and the error's text, without a "FAILED"
  // line.
  if (!answer.status.ok()) return {false, ExitError{answer.status.error().message, 1}};
  // A declined question prints "Aborted." and returns no exit error, so the status is 0.
  if (!answer.value) {
    ui.Say(T("Aborted."));
    return {false, std::nullopt};
  }
  return {true, std::nullopt};
}

void Handler::Deleted(std::string_view message) {
  ui.Ok();
  ui.Say(message);
}

CommandResult Handler::DeleteConfirmed(const Context& command_line, const DeleteTexts& texts,
                                       const std::function<platform::Status()>& remove) {
  auto confirmed = ConfirmDelete(command_line, texts.question);
  // A declined or unreadable answer ends the command here, before the progress line and before any
  // request.
  if (!confirmed.proceed) return confirmed.result;
  ui.Say(texts.progress);
  // A failed removal is reported once through FailGot, and "OK" is not printed.
  if (auto removed = remove(); !removed) return FailGot(removed.error());
  Deleted(texts.done);
  return std::nullopt;
}

// This is a two-column label/value table with blank headings, shared by the detail views.
std::unique_ptr<sdk::terminal::Table> Handler::DetailTable() { return ui.Table({T(""), T("")}); }

i18n::Values ColourAll(i18n::Values values) {
  // Each value is formatted with %v before it is coloured, so non-text values come out as text.
  for (auto& [name, value] : values) value = EntityNameColor(platform::Sprintf("%v", value));
  return values;
}

std::string CreatedText(const platform::DateTime& created_at) {
  return utils::HumanizeInstant(created_at);
}

// Only an empty string becomes "-"; whitespace-only text is kept as it is.
std::string OrDash(const std::string& text) { return text.empty() ? "-" : text; }

}  // namespace corvel::plugin::commands::frame
