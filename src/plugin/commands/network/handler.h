// The frame that every network handler family shares: client acquisition,
// the progress line, the paging loop, the delete confirmation, list and
// detail tables, JSON output and failure reporting (each failure reported once).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "api/models/record.h"
#include "clientlib/clients/network/resource_client.h"
#include "clientlib/session/session.h"
#include "platform/cli/cli.h"
#include "platform/result.h"
#include "plugin/commands/network/headers.h"
#include "plugin/i18n/i18n.h"
#include "plugin/utils/exit_error.h"
#include "plugin/utils/failure.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin/plugin_context.h"

namespace corvel::plugin::commands::network {

using platform::cli::Context;
using sdk::plugin::PluginContext;
using sdk::terminal::UI;
using utils::CommandResult;
using utils::ExitError;

// A client made for the command, or the exit error of a failure that has
// already been reported.
template <class Client>
class ClientOrExit {
 public:
  ClientOrExit(Client client) : value_(std::move(client)) {}       // NOLINT
  ClientOrExit(ExitError failure) : value_(std::move(failure)) {}  // NOLINT

  explicit operator bool() const { return value_.index() == 0; }
  Client& operator*() { return std::get<0>(value_); }
  Client* operator->() { return &std::get<0>(value_); }
  const ExitError& failure() const { return std::get<1>(value_); }

 private:
  std::variant<Client, ExitError> value_;
};

// One column of a list table or one row of a detail table: its heading in the
// network header table and the text that a record shows there.
template <class T>
struct Column {
  std::string NetworkHeaders::*heading;
  std::string (*cell)(const T& record);
};

// The result of a delete confirmation: go on, or end the command with `result`.
struct Confirmation {
  bool proceed = false;
  CommandResult result;
};

// The records of a list, page by page: kept as read, never moved into one
// list (a list of 10,000 records would be moved several times over).
template <class T>
using Pages = std::vector<api::models::NamedList<T>>;

// Fetches one page of a list from a cursor ("" for the first page).
template <class T>
using PageFetch = std::function<platform::Result<clientlib::clients::Page<T>>(const std::string&)>;

// The base of the handler values: the run's UI and plug-in context, nothing else.
class NetworkHandler {
 public:
  NetworkHandler(UI& ui_in, PluginContext& context_in) : ui(ui_in), context(context_in) {}

  UI& ui;
  PluginContext& context;

 protected:
  // The token (renewed when expired), the API host and the debug switch made
  // into the command's session; a failure is reported through FailGotError.
  std::variant<std::shared_ptr<clientlib::session::Session>, ExitError> openSession();

  // A new client on a new session (the getClient form).
  template <class Client>
  ClientOrExit<Client> getClient() {
    auto session = openSession();
    if (auto* failure = std::get_if<ExitError>(&session)) return *failure;
    return Client(std::get<0>(std::move(session)));
  }

  // Runs `body` with a new client (the withClient form); a failure to make
  // the client is the command's result and `body` does not run.
  template <class Client>
  CommandResult withClient(const std::function<CommandResult(Client&)>& body) {
    auto client = getClient<Client>();
    if (!client) return client.failure();
    return body(*client);
  }

  // The named values of every progress line: AccountName and Username in the
  // entity-name colour, then `more` as given.
  i18n::Values Names(i18n::Values more = {});
  // As Names, with the targeted resource group's name as ResourceGroup,
  // coloured (the create commands).
  i18n::Values NamesWithGroup(i18n::Values more = {});
  // Prints a finished line verbatim (a "%" in it stays as it is).
  void Say(std::string_view line);
  // Prints the progress line unless the command's --json is given.
  void Progress(const Context& command_line, std::string_view line);

  // "FAILED" and the message, status 1 (operand and flag checks).
  ExitError Fail(std::string_view message);
  // A failed call reported once: the error table (status 2) or the text (status 1).
  ExitError FailGot(const platform::Error& error);

  // The delete confirmation: skipped with -f/--force. A refusal prints
  // "Aborted." and ends with status 0; an unreadable answer ends with status
  // 1 and the reading error's text.
  Confirmation ConfirmDelete(const Context& command_line, std::string_view question);
  // "OK", then the closing message.
  void Deleted(std::string_view message);

  // Follows the pages from an empty cursor until the cursor comes back empty
  // and gives each page's records as received. The first failure ends the
  // walk (nothing read is kept); so does a cursor that repeats one already
  // followed, which would never end, and a list that goes on past
  // clientlib::utils::kMaxPages pages.
  template <class T>
  platform::Result<Pages<T>> CollectPages(const PageFetch<T>& fetch) {
    Pages<T> pages;
    std::set<std::string> followed;
    std::string cursor;
    while (true) {
      auto page = fetch(cursor);
      if (!page) return page.error();
      pages.push_back(std::move(page->Items));
      if (page->Next.empty()) return pages;
      if (pages.size() >= clientlib::utils::kMaxPages) return clientlib::utils::TooManyPages();
      if (!followed.insert(page->Next).second) {
        return platform::Error("the next page link of the list repeats the start value \"" +
                               page->Next + "\" already followed");
      }
      cursor = std::move(page->Next);
    }
  }

  // A list table: one row per record (a list of optional records or of
  // record pointers), one Print. An absent record shows as an empty one.
  template <class T, class Range>
  void PrintList(const Range& records, std::span<const Column<T>> columns) {
    const NetworkHeaders& h = Headers();
    std::vector<std::string> headings;
    for (const auto& c : columns) headings.push_back(h.*(c.heading));
    auto table = ui.Table(std::move(headings));
    const T empty{};
    for (const auto& record : records) {
      const T& r = record ? *record : empty;
      std::vector<std::string> row;
      for (const auto& c : columns) row.push_back(c.cell(r));
      table->Add(std::move(row));
    }
    table->Print();
  }

  // A detail table: empty headings, one row per column (label, value).
  template <class T>
  void PrintDetail(const T& record, std::span<const Column<T>> rows) {
    const NetworkHeaders& h = Headers();
    auto table = DetailTable();
    for (const auto& r : rows) table->Add({h.*(r.heading), r.cell(record)});
    table->Print();
  }
  std::unique_ptr<sdk::terminal::Table> DetailTable();

  // The paging loop and its output: every record as one JSON array with
  // --json ("null" when there is none), else one list table.
  template <class T>
  CommandResult ListAll(const Context& command_line, const PageFetch<T>& fetch,
                        std::span<const Column<T>> columns) {
    auto pages = CollectPages<T>(fetch);
    if (!pages) return FailGot(pages.error());
    auto records = *pages | std::views::join;
    if (command_line.Bool("json")) {
      WriteList(records);
    } else {
      PrintList<T>(records, columns);
    }
    return std::nullopt;
  }

  // One record from a call: the failure reported, else JSON with --json or
  // the family's detail printer.
  template <class T, class Printer>
  CommandResult ShowOne(const Context& command_line, const platform::Result<T>& record,
                        Printer&& print) {
    if (!record) return FailGot(record.error());
    if (command_line.Bool("json")) {
      utils::WriteJSON(*record, ui);
    } else {
      print(*record);
    }
    return std::nullopt;
  }

  // A list of optional records as one JSON array; an empty list is absent
  // and written as null.
  template <class Range>
  void WriteList(Range&& records) {
    std::vector<platform::json::Value> items;
    for (const auto& record : records) items.push_back(api::models::ToJson(record));
    if (items.empty()) {
      utils::WriteJSONValue(platform::json::Value(), ui);
    } else {
      utils::WriteJSONValue(platform::json::Value::Array(std::move(items)), ui);
    }
  }
};

// A dispatch action that makes a new `Family` value for the run and calls
// its one method.
template <class Family, CommandResult (Family::*Method)(const Context&)>
CommandResult Call(UI& ui, PluginContext& context, const Context& command_line) {
  Family family(ui, context);
  return (family.*Method)(command_line);
}

// Cell texts shared by the network printers.
// `created_at` as a relative time.
std::string CreatedText(const platform::DateTime& created_at);
// The text, or "-" when it is empty.
std::string OrDash(const std::string& text);
// The protocol cell of a rule list, for ACL and security-group rules alike:
// "all", "icmp Type=8,Code=0", "tcp Ports:Min=22,Max=22"; absent numbers are left out.
std::string RuleProtocolCell(const std::string& protocol, const std::optional<int64_t>& type,
                             const std::optional<int64_t>& code,
                             const std::optional<int64_t>& port_min,
                             const std::optional<int64_t>& port_max);

}  // namespace corvel::plugin::commands::network
