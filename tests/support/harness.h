// Everything a test needs to run corvel against the loopback fakes.
#pragma once

#include "support/fake_server.h"
#include "support/home.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/test_certs.h"
#include "support/tokens.h"
#include "support/world.h"
