// The handler frame that every command family shares: client acquisition,
// the progress line, the confirmations, the paging loop or the one answer of
// a list, list and detail tables, JSON output and failure reporting (each
// failure reported once). A family gives its differences as a traits type:
//
//   struct NetworkFamily {
//     using Headings = NetworkHeaders;            // its column header table
//     static const Headings& Table();             // translated once
//     static constexpr Paging kPaging = ...;      // its lists: every page, or one answer
//     static constexpr ProgressValues kValues = ...;  // progress values: as given, or coloured
//   };
//   using NetworkHandler = frame::FamilyHandler<NetworkFamily>;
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
#include "clientlib/utils/next.h"
#include "platform/cli/cli.h"
#include "platform/datetime.h"
#include "platform/result.h"
#include "plugin/i18n/i18n.h"
#include "plugin/utils/exit_error.h"
#include "plugin/utils/failure.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin/plugin_context.h"

// Declared here and defined by the resource clients, which the families'
// sources include: the frame itself needs neither the session nor the API.
namespace corvel::clientlib::session {
class Session;
}  // namespace corvel::clientlib::session
namespace corvel::clientlib::clients {
template <class T>
struct Page;
}  // namespace corvel::clientlib::clients

namespace corvel::plugin::commands::frame {

using platform::cli::Context;
using sdk::plugin::PluginContext;
using sdk::terminal::UI;
using utils::CommandResult;
using utils::ExitError;

// How a family's list commands read their list: every page followed until the
// next link is empty, or the records of the one answer that a single request
// gives (no page loop, the answer's next link never followed).
enum class Paging { kAllPages, kOneAnswer };

// How a family passes a command's own values into its progress lines: as the
// command gives them (some coloured, some plain), or each in the entity-name
// colour.
enum class ProgressValues { kAsGiven, kColoured };

// The kinds of confirmation question.
enum class ConfirmKind {
  // Deletes: skipped with -f/--force; declined: "Aborted.", status 0; an
  // unreadable answer: status 1 with the reading error's text, no "FAILED".
  kDelete,
  // Disruptive power actions: skipped with -f/--force; declined: "Aborted."
  // in the failure colour, status 2; an unreadable answer is reported
  // through FailGotError (status 1).
  kPowerAction,
};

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
// family's header table and the text that a record shows there. A detail row
// with `shown` is printed only for the records it holds for.
template <class Headings, class T>
struct Column {
  std::string Headings::*heading;
  std::string (*cell)(const T& record);
  bool (*shown)(const T& record) = nullptr;
};

// The result of a confirmation: go on, or end the command with `result`.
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

// The part of the frame that no family parameter touches. Holds the run's UI
// and plug-in context, nothing else.
class Handler {
 public:
  Handler(UI& ui_in, PluginContext& context_in) : ui(ui_in), context(context_in) {}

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
  // As NamesWithGroup for a command that takes a resource-group flag: the
  // group it creates in, `given_group` as typed when not empty, else the
  // targeted one.
  i18n::Values NamesInGroup(const std::string& given_group, i18n::Values more = {});
  // Prints a finished line verbatim (a "%" in it stays as it is).
  void Say(std::string_view line);
  // Prints the progress line unless the command's --json is given.
  void Progress(const Context& command_line, std::string_view line);

  // "FAILED" and the message, status 1 (operand and flag checks).
  ExitError Fail(std::string_view message);
  // A failed call reported once: the error table (status 2) or the text (status 1).
  ExitError FailGot(const platform::Error& error);

  // Asks `question` (a finished text) as `kind` says; see ConfirmKind.
  Confirmation Confirm(const Context& command_line, std::string_view question, ConfirmKind kind);
  // The delete confirmation (ConfirmKind::kDelete).
  Confirmation ConfirmDelete(const Context& command_line, std::string_view question) {
    return Confirm(command_line, question, ConfirmKind::kDelete);
  }
  // "OK", then the closing message.
  void Deleted(std::string_view message);

  // The texts of one deletion: the question, the progress line and the
  // closing message, each finished.
  struct DeleteTexts {
    std::string question;
    std::string progress;
    std::string done;
  };
  // A deletion on a client already made: the delete confirmation, the
  // progress line (always), `remove`, then "OK" and the closing message; a
  // failure of `remove` is reported once.
  CommandResult DeleteConfirmed(const Context& command_line, const DeleteTexts& texts,
                                const std::function<platform::Status()>& remove);

  // Follows the pages from an empty cursor until the cursor comes back empty
  // and hands each page's records to `take` as they arrive, so that a page
  // can be let go before the next is read. The first failure ends the walk;
  // so does a cursor that repeats one already followed, which would never
  // end, and a list that goes on past clientlib::utils::kMaxPages pages.
  template <class T, class Take>
  platform::Status WalkPages(const PageFetch<T>& fetch, Take&& take) {
    std::set<std::string> followed;
    std::string cursor;
    for (size_t pages = 1;; ++pages) {
      auto page = fetch(cursor);
      if (!page) return page.error();
      take(page->Items);
      if (page->Next.empty()) return {};
      if (pages >= clientlib::utils::kMaxPages) return clientlib::utils::TooManyPages();
      if (!followed.insert(page->Next).second) {
        return platform::Error("the next page link of the list repeats the start value \"" +
                               page->Next + "\" already followed");
      }
      cursor = std::move(page->Next);
    }
  }

  // As WalkPages, each page's records kept as received (nothing read is kept
  // on a failure).
  template <class T>
  platform::Result<Pages<T>> CollectPages(const PageFetch<T>& fetch) {
    Pages<T> pages;
    auto walked = WalkPages<T>(
        fetch, [&](api::models::NamedList<T>& items) { pages.push_back(std::move(items)); });
    if (!walked) return walked.error();
    return pages;
  }

  std::unique_ptr<sdk::terminal::Table> DetailTable();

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
    utils::WriteJSONList(records, "null", ui);
  }
};

// The frame of one family: the shared part with the family's header table,
// paging and progress values.
template <class Family>
class FamilyHandler : public Handler {
 public:
  using Handler::Handler;
  using Headings = typename Family::Headings;
  template <class T>
  using Column = frame::Column<Headings, T>;

 protected:
  // As Handler::Names; a family whose values are coloured colours `more` too.
  i18n::Values Names(i18n::Values more = {}) { return Handler::Names(Colour(std::move(more))); }
  i18n::Values NamesWithGroup(i18n::Values more = {}) {
    return Handler::NamesWithGroup(Colour(std::move(more)));
  }
  i18n::Values NamesInGroup(const std::string& given_group, i18n::Values more = {}) {
    return Handler::NamesInGroup(given_group, Colour(std::move(more)));
  }

  // A list table filled a record at a time: one row per record, an absent
  // record shown as an empty one; nothing is printed before Print.
  template <class T>
  class ListTable {
   public:
    ListTable(UI& ui, std::span<const Column<T>> columns) : columns_(columns) {
      const Headings& h = Family::Table();
      std::vector<std::string> headings;
      for (const auto& c : columns_) headings.push_back(h.*(c.heading));
      table_ = ui.Table(std::move(headings));
    }
    template <class Record>
    void Add(const Record& record) {
      static const T empty{};
      const T& r = record ? *record : empty;
      std::vector<std::string> row;
      row.reserve(columns_.size());
      for (const auto& c : columns_) row.push_back(c.cell(r));
      table_->Add(std::move(row));
    }
    void Print() { table_->Print(); }

   private:
    std::span<const Column<T>> columns_;
    std::unique_ptr<sdk::terminal::Table> table_;
  };

  // A list table: one row per record (a list of optional records or of
  // record pointers), one Print.
  template <class T, class Range>
  void PrintList(const Range& records, std::span<const Column<T>> columns) {
    ListTable<T> table(ui, columns);
    for (const auto& record : records) table.Add(record);
    table.Print();
  }

  // A detail table: empty headings, one row per column (label, value), a row
  // with `shown` only when it holds for the record.
  template <class T>
  void PrintDetail(const T& record, std::span<const Column<T>> rows) {
    auto table = DetailTable();
    AddRows<T>(*table, record, rows);
    table->Print();
  }

  // Adds the rows of a detail table (as PrintDetail) to `table`, for views
  // that add further rows of their own.
  template <class T>
  static void AddRows(sdk::terminal::Table& table, const T& record,
                      std::span<const Column<T>> rows) {
    const Headings& h = Family::Table();
    for (const auto& r : rows) {
      if (!r.shown || r.shown(record)) table.Add({h.*(r.heading), r.cell(record)});
    }
  }

  // Adds a list under one label to `table`: the label on its first row, empty
  // labels on the rows after.
  template <class Values, class Text>
  static void AddListRows(sdk::terminal::Table& table, const std::string& label,
                          const Values& values, Text&& text) {
    bool first = true;
    for (const auto& value : values) {
      table.Add({first ? label : std::string(), text(value)});
      first = false;
    }
  }

  // The paging loop and its output: every record as one JSON array with
  // --json ("null" when there is none), else one list table.
  template <class T>
  CommandResult ListAll(const Context& command_line, const PageFetch<T>& fetch,
                        std::span<const Column<T>> columns) requires(Family::kPaging ==
                                                                     Paging::kAllPages) {
    // Each page is turned into its rows or its JSON text as it arrives and
    // then let go, so that the records of a long list are never all held at
    // once. Nothing is written before the last page has come.
    if (command_line.Bool("json")) {
      utils::JSONArrayWriter out(ui, utils::JSONArrayWriter::kHoldUntilFinish);
      auto walked = WalkPages<T>(fetch, [&](const api::models::NamedList<T>& items) {
        for (const auto& record : items) out.Item(api::models::ToJson(record));
      });
      if (!walked) return FailGot(walked.error());
      out.Finish("null");
    } else {
      ListTable<T> table(ui, columns);
      auto walked = WalkPages<T>(fetch, [&](const api::models::NamedList<T>& items) {
        for (const auto& record : items) table.Add(record);
      });
      if (!walked) return FailGot(walked.error());
      table.Print();
    }
    return std::nullopt;
  }

  // The one answer of a list and its output: with --json the list as the
  // answer held it (an empty one as [], none as null), else one list table.
  template <class T>
  CommandResult ListAnswer(const Context& command_line,
                           const platform::Result<api::models::NamedList<T>>& records,
                           std::span<const Column<T>> columns) {
    return ShowList<T>(command_line, records,
                       [&](const api::models::NamedList<T>& list) { PrintList<T>(list, columns); });
  }

  // As ListAnswer, the table printed by `print` (a printer of another family).
  template <class T, class Printer>
  CommandResult ShowList(const Context& command_line,
                         const platform::Result<api::models::NamedList<T>>& records,
                         Printer&& print) {
    if (!records) return FailGot(records.error());
    if (command_line.Bool("json")) {
      // An empty list is [] when the answer held one, null when it held none.
      utils::WriteJSONList(*records, records->IsNull() ? "null" : "[]", ui);
    } else {
      print(*records);
    }
    return std::nullopt;
  }

 private:
  static i18n::Values Colour(i18n::Values values);
};

// Every value in the entity-name colour.
i18n::Values ColourAll(i18n::Values values);

template <class Family>
i18n::Values FamilyHandler<Family>::Colour(i18n::Values values) {
  if constexpr (Family::kValues == ProgressValues::kColoured) {
    return ColourAll(std::move(values));
  } else {
    return values;
  }
}

// A dispatch action that makes a new `Value` handler for the run and calls
// its one method.
template <class Value, CommandResult (Value::*Method)(const Context&)>
CommandResult Call(UI& ui, PluginContext& context, const Context& command_line) {
  Value value(ui, context);
  return (value.*Method)(command_line);
}

// Cell texts shared by the printers of every family.
// `created_at` as a relative time.
std::string CreatedText(const platform::DateTime& created_at);
// The text, or "-" when it is empty.
std::string OrDash(const std::string& text);

}  // namespace corvel::plugin::commands::frame
