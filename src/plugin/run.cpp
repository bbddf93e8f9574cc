// Runs one command of the namespace through the command-line application.

#include "platform/std_streams.h"
#include "plugin/commands/app.h"
#include "plugin/i18n/i18n.h"
#include "plugin/quarn_cli_plugin.h"
#include "plugin/startup.h"
#include "sdk/halvex/env.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/halvex/trace/trace.h"

namespace corvel::plugin {
namespace {

// The trace printer of this run: ORVANECLOUD_TRACE, else HALVEX_TRACE, else
// the host's trace setting, followed only as far as the user whose file
// names it may go; a variable that is set wins even when "false".
void initTrace(sdk::plugin::PluginContext& context) {
  sdk::trace::SetLogger(sdk::trace::NewLogger(context.Trace(), context.TraceNamedBy()));
}

}  // namespace

int QuarnCliPlugin::Run(sdk::plugin::PluginContext& context, const std::vector<std::string>& args) {
  // The translation set-up, before anything translates: the host
  // configuration has been read for the context already.
  if (auto status = i18n::StartUpWith(context.Locale(), i18n::detection::SystemLocaleDetector());
      !status) {
    platform::StdErr() << status.error().message << "\n";
    return 2;
  }
  // The allowed-value tables, before any command runs.
  if (int status = StartUp(StartUpBuilds(), platform::StdErr()); status != 0) return status;
  auto ui = sdk::terminal::NewStdUI();
  initTrace(context);
  std::vector<std::string> argv{"quarn"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A line that runs one command needs that command only, not all 88.
  auto app = commands::GetCliApp(context, *ui, platform::cli::CommandOfLine(argv));
  app.version = "0.1.3";
  int status = platform::cli::Run(app, argv, platform::StdOut(), platform::StdErr());
  platform::StdOut().flush();
  return status;
}

}  // namespace corvel::plugin
