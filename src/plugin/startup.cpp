// The program's start-up builds.
#include "plugin/startup.h"

#include <array>

#include "api/models/allowed_values.h"
#include "models/allowed_values.h"

namespace corvel::plugin {

std::span<const StartUpBuild> StartUpBuilds() {
  // Static storage keeps the returned span valid for the whole program, with the API builds listed
  // first.
  static constexpr std::array<StartUpBuild, 2> kBuilds = {
      &api::models::BuildAllowedValueTables,
      &client::models::BuildAllowedValueTables,
  };
  return kBuilds;
}

int StartUp(std::span<const StartUpBuild> builds, std::ostream& err) {
  for (StartUpBuild build : builds) {
    // The first failing build ends the loop, so the builds after it never run.
    if (auto status = build(); !status) {
      err << status.error().message << "\n";
      return 2;
    }
  }
  return 0;
}

}  // namespace corvel::plugin
