// Failure output, delete confirmation and JSON output of the command handlers.
#include "plugin/utils/failure.h"

#include "clientlib/errors/errors.h"
#include "platform/http.h"
#include "plugin/i18n/i18n.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::plugin::utils {

using plugin::i18n::T;
namespace terminal = sdk::terminal;

ExitError FailWithError(std::string_view message, terminal::UI& ui) {
  // A service's text may quote a token this run sent or holds; the rest of
  // the message stands.
  const std::string shown = sdk::trace::MaskSecrets(message);
  sdk::trace::Logger()->Println("Failing with error: ", shown);
  ui.Say(terminal::FailureColor("FAILED"));
  ui.Say(shown + "\n");
  return Exit(1);
}

ExitError FailGotError(const platform::Error& error, terminal::UI& ui) {
  if (auto quarn = clientlib::errors::AsQuarnError(error)) {
    sdk::trace::Logger()->Println("Hit Quarn Error");
    ui.Say(terminal::FailureColor("FAILED"));
    auto table = ui.Table({T(""), T("")});
    // Every cell is the server's text, which may quote a token it was sent.
    auto row = [&](std::string label, std::string_view cell) {
      table->Add({std::move(label), sdk::trace::MaskSecrets(cell)});
    };
    if (quarn->Payload) {
      for (const auto& item : quarn->Payload->Errors) {
        const api::models::QuarnerrorErrorsItems empty;
        const auto& e = item ? *item : empty;
        row("Message", e.Message);
        row("Code", e.Code);
        row("Refer to", e.MoreInfo);
        row("Caused by", e.Target ? e.Target->Name : "");
        row("Of type", e.Target ? e.Target->Type : "");
        row("", "");
      }
      row("Trace ID", quarn->Payload->Trace);
    } else {
      row("Trace ID", "");
    }
    table->Print();
    return Exit(2);
  }
  // The API session's passed deadline, or the regions client's time-out.
  if (error.message == "context deadline exceeded" || platform::IsHttpTimeout(error)) {
    return FailWithError(T("Timed out trying to connect to Orvane Cloud Corvel."), ui);
  }
  return FailWithError(error.message, ui);
}

CommandResult PromptDelete(const platform::cli::Context& command_line, std::string_view question,
                           terminal::UI& ui) {
  if (command_line.IsSet("f")) return std::nullopt;
  auto answer = ui.Confirm(question);
  if (!answer.status.ok()) return FailGotError(answer.status.error(), ui);
  if (!answer.value) {
    ui.Say(terminal::FailureColor(T("Aborted.")));
    return Exit(2);
  }
  return std::nullopt;
}

void WriteJSONValue(const platform::json::Value& value, terminal::UI& ui) {
  ui.Writer() << platform::json::Write(value, 4);
  ui.Writer().flush();
}

namespace {
// The text of a long list goes out in pieces of about this size.
constexpr size_t kJSONPiece = size_t{64} << 10;
}  // namespace

void JSONArrayWriter::Item(const platform::json::Value& item) {
  // As the writer lays out an array: each item on a line of its own, one
  // level in.
  text_ += any_ ? ",\n    " : "[\n    ";
  any_ = true;
  platform::json::WriteTo(text_, item, 4, 1);
  if (text_.size() < kJSONPiece) return;
  if (mode_ == kPieces) {
    ui_.Writer() << text_;
    text_.clear();
  } else {
    // Held as pieces, so that the text is never copied as it grows.
    held_.push_back(std::move(text_));
    text_ = std::string();
    text_.reserve(kJSONPiece + kJSONPiece / 4);
  }
}

void JSONArrayWriter::Finish(std::string_view empty) {
  if (any_) {
    text_ += "\n]";
  } else {
    text_ = empty;
  }
  for (const std::string& piece : held_) ui_.Writer() << piece;
  ui_.Writer() << text_;
  ui_.Writer().flush();
  held_.clear();
  text_.clear();
}

}  // namespace corvel::plugin::utils
