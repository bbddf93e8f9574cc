// The shared state set up once before any command runs, after the
// translation set-up: the allowed-value tables of the records.
#pragma once

#include <ostream>
#include <span>

#include "platform/result.h"

namespace corvel::plugin {

// One start-up build: the first failure it meets, as an error.
using StartUpBuild = platform::Status (*)();

// The program's builds, in order: the allowed-value tables of the API
// records, then those of the regions client's records.
std::span<const StartUpBuild> StartUpBuilds();

// Runs `builds` in order. The first that fails ends the start-up: its error
// and a line feed go to `err`, and the result is 2, the status the program
// stops with. 0 when every build succeeds.
int StartUp(std::span<const StartUpBuild> builds, std::ostream& err);

}  // namespace corvel::plugin
