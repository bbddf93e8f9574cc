// Runs one command of the dispatch table inside the test process, the way the
// program would run it: the catalogue's declaration of the name (registered
// or declared only) parses the command line, the action bound to the name
// gets a terminal over strings and the plug-in context of a temporary home
// that is logged in, and its API session goes to the loopback fake.
//
//   InProcessWorld w;
//   w.api.On("GET", "/v1/volumes", test::FakeResponse::Json(200, R"({"volumes":[]})"));
//   test::RunResult r = w.Run({"volumes", "--json"});
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cli/cli.h"
#include "plugin/commands/app.h"
#include "plugin/metadata/catalogue.h"
#include "sdk/halvex/terminal/color.h"
#include "sdk/halvex/terminal/ui.h"
#include "sdk/plugin/plugin_context.h"
#include "support/harness.h"
#include "support/scoped_env.h"

namespace corvel::test {

class InProcessWorld {
 public:
  // The home's config.json: logged in with `token` (valid for an hour, e-mail
  // "ops@example.com"), account "Test Account", resource group "Default".
  InProcessWorld() {
    home.WriteConfig(TestHome::LoggedInConfig(token, "refresh-0001", "https://127.0.0.1:9"));
  }

  // Runs `args` (the command name first) with `input` on the terminal's input
  // (none: an input that is at its end at once). Colours are as `colours`
  // says. The status is what the program would exit with.
  RunResult Run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
    RunResult result;
    if (args.empty()) return result;
    ScopedEnv env({{"HALVEX_HOME", home.path()},
                   {"ORVANECLOUD_HOME", std::nullopt},
                   {"CV_URL", api.host()},
                   {"CV_DEBUG", std::nullopt},
                   {"ORVANECLOUD_TRACE", std::nullopt},
                   {"HALVEX_TRACE", std::nullopt},
                   {"SSL_CERT_FILE", api.ca_file()}});
    sdk::terminal::ScopedColors colors(colours);
    auto context = sdk::plugin::InitPluginContext("corvel");
    std::istringstream in(input.value_or(""));
    std::ostringstream out, err;
    auto ui = sdk::terminal::NewUI(in, out);

    platform::cli::App app;
    app.name = "halvex quarn";
    if (const auto* declared = Declaration(args[0])) {
      plugin::commands::HandlerAction action = nullptr;
      for (const auto& entry : plugin::commands::ActionTable()) {
        if (entry.name == declared->name) action = entry.action;
      }
      EXPECT_NE(action, nullptr) << "no action bound to " << args[0];
      app.commands.push_back({declared->name, declared->usage, declared->description,
                              declared->category, declared->flags,
                              [&ui, &context, action](const platform::cli::Context& c) {
                                return action(*ui, *context, c);
                              }});
    }
    args.insert(args.begin(), "quarn");
    result.exit_code = platform::cli::Run(app, args, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  // The catalogue's command of that name, registered or declared only.
  static const plugin::metadata::Command* Declaration(const std::string& name) {
    if (const auto* command = plugin::metadata::FindCommand(name)) return command;
    for (const auto& command : plugin::metadata::UnregisteredCommands()) {
      if (command.name == name) return &command;
    }
    return nullptr;
  }

  FakeServer api;
  TestHome home;
  bool colours = false;
  std::string token = TestToken().Email("ops@example.com").ExpiresIn(3600).Build();
};

}  // namespace corvel::test
