// The commands that change an instance or look at its actions: update,
// delete, the four power actions, and the action list, detail and cancel.
#include "clientlib/clients/compute/instance_client.h"
#include "plugin/commands/compute/instances.h"

namespace corvel::plugin::commands::compute {

namespace models = api::models;
using i18n::T;
using models::InstanceAction;

namespace {

// Columns of the action list, left to right; the started and completed times go through the same
// CreatedText formatting as the creation time. Status sits third here, while the action detail
// view in instances.cpp shows it last.
constexpr Column<InstanceAction> kActionColumns[] = {
    {&ComputeHeaders::ID, [](const InstanceAction& a) { return a.ID; }},
    {&ComputeHeaders::Type, [](const InstanceAction& a) { return a.Type; }},
    {&ComputeHeaders::Status, [](const InstanceAction& a) { return a.Status; }},
    {&ComputeHeaders::Created, [](const InstanceAction& a) { return CreatedText(a.CreatedAt); }},
    {&ComputeHeaders::Started, [](const InstanceAction& a) { return CreatedText(a.StartedAt); }},
    {&ComputeHeaders::Completed,
     [](const InstanceAction& a) { return CreatedText(a.CompletedAt); }},
};

// Kept as one function so that every command taking just an instance id fails with the same
// translated text.
std::string InstanceIDMessage() { return T("instance id is required"); }
// Shared by the action detail and action delete commands, which both take exactly two operands:
// the instance id, then the action id.
std::string ActionIDMessage() { return T("instance id and action id are required"); }

}  // namespace

// Needs exactly one operand, the instance id, and at least one of --name and --profile. A flag
// left unset reaches client.Update as an empty string alongside the one that was given.
CommandResult Instances::Set(const Context& c) {
  if (c.NArg() != 1) return Fail(InstanceIDMessage());
  const std::string& id = c.Args()[0];
  const std::string name = c.String("name");
  const std::string profile = c.String("profile");
  if (name.empty() && profile.empty()) return Fail(T("Please pass atleast one of the flags"));
  // The progress line is printed inside the client body, so it appears only once a client is in
  // hand and before the update request goes out.
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Updating instance {{.InstanceID}} under account {{.AccountName}} as user "
                  "{{.Username}}...",
                  Names({{"InstanceID", id}})));
    return ShowOne(c, client.Update(id, name, profile),
                   [this](const models::Instance& in) { print(in); });
  });
}

// Takes one operand, the instance id; the whole delete flow, prompt included, runs inside the
// client body.
CommandResult Instances::Delete(const Context& c) {
  if (c.NArg() != 1) return Fail(InstanceIDMessage());
  const std::string& id = c.Args()[0];
  return withClient([&](InstanceClient& client) {
    // The three texts are, in list order, the confirmation question, the progress line and the
    // done message; the last argument is the call that does the deletion.
    return DeleteConfirmed(
        c,
        {T("This will delete instance {{.InstanceID}} and cannot be undone. Continue?",
           {{"InstanceID", id}}),
         T("Deleting instance {{.InstanceID}} under account {{.AccountName}} as user "
           "{{.Username}}...",
           Names({{"InstanceID", id}})),
         T("Instance {{.InstanceID}} is deleted.", {{"InstanceID", id}})},
        [&] { return client.Delete(id); });
  });
}

// Start is the only power action that passes false, so it never asks; stop, reboot and reset ask
// first.
CommandResult Instances::Start(const Context& c) { return instanceOperation("start", c, false); }
CommandResult Instances::Stop(const Context& c) { return instanceOperation("stop", c, true); }
CommandResult Instances::Reboot(const Context& c) { return instanceOperation("reboot", c, true); }
CommandResult Instances::Reset(const Context& c) { return instanceOperation("reset", c, true); }

// The action word is used twice: as the action name sent to CreateAction and as the first word of
// the question. For example, stop on instance abc asks "stop server instance: abc?" and then
// creates a "stop" action.
CommandResult Instances::instanceOperation(const std::string& action, const Context& c,
                                           bool confirm) {
  if (c.NArg() != 1) return Fail(InstanceIDMessage());
  const std::string& id = c.Args()[0];
  if (confirm) {
    // Asked before the token is read; the question stays untranslated.
    auto confirmed =
        Confirm(c, action + " server instance: " + id + "?", ConfirmKind::kPowerAction);
    // When the answer is not to go on, or asking itself fails, that result is returned as it
    // stands and no client is created.
    if (!confirmed.proceed) return confirmed.result;
  }
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Creating action {{.ActionName}} for instance {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"ActionName", action}, {"InstanceID", id}})));
    return ShowOne(c, client.CreateAction(id, action),
                   [this](const InstanceAction& a) { printAction(a); });
  });
}

// ListAll calls the lambda once per page with that page's start token; the instance id stays fixed
// across every page.
CommandResult Instances::ListActions(const Context& c) {
  if (c.NArg() != 1) return Fail(InstanceIDMessage());
  const std::string& id = c.Args()[0];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Listing actions of instance {{.InstanceID}} under account {{.AccountName}} as "
                  "user {{.Username}}...",
                  Names({{"InstanceID", id}})));
    // Rows are laid out by kActionColumns above.
    return ListAll<InstanceAction>(
        c, [&](const std::string& start) { return client.ListActions(id, start); }, kActionColumns);
  });
}

// The instance id comes first and the action id second; any other operand count fails with
// ActionIDMessage.
CommandResult Instances::GetAction(const Context& c) {
  if (c.NArg() != 2) return Fail(ActionIDMessage());
  const std::string& instance_id = c.Args()[0];
  const std::string& action_id = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    Progress(c, T("Getting action {{.ActionID}} of instance {{.InstanceID}} under account "
                  "{{.AccountName}} as user {{.Username}}...",
                  Names({{"ActionID", action_id}, {"InstanceID", instance_id}})));
    return ShowOne(c, client.GetAction(instance_id, action_id),
                   [this](const InstanceAction& a) { printAction(a); });
  });
}

// Same operand order as GetAction. The question names only the action, while the progress line
// names both the action and the instance.
CommandResult Instances::DeleteAction(const Context& c) {
  if (c.NArg() != 2) return Fail(ActionIDMessage());
  const std::string& instance_id = c.Args()[0];
  const std::string& action_id = c.Args()[1];
  return withClient([&](InstanceClient& client) {
    return DeleteConfirmed(
        c,
        {T("This will delete action id {{.ActionID}} and cannot be undone. Continue?",
           {{"ActionID", action_id}}),
         T("Deleting action {{.ActionID}} from instance {{.InstanceID}} under account "
           "{{.AccountName}} as user {{.Username}}...",
           Names({{"ActionID", action_id}, {"InstanceID", instance_id}})),
         T("Action {{.ActionID}} is deleted.", {{"ActionID", action_id}})},
        [&] { return client.DeleteAction(instance_id, action_id); });
  });
}

}  // namespace corvel::plugin::commands::compute
