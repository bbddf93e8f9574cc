// Built-in client credentials and addresses of the host, read from one place.
#pragma once

#include <string>

namespace corvel::sdk::halvex {

// Each value has a built-in default that the environment variable named
// beside it replaces when set and not empty. None of them is ever traced or
// printed.
struct Settings {
  std::string iam_client_id;      // CORVEL_IAM_CLIENT_ID, default "hx"
  std::string iam_client_secret;  // CORVEL_IAM_CLIENT_SECRET, default "hx"
  std::string uaa_client_id;      // CORVEL_UAA_CLIENT_ID, default "cf"
  std::string uaa_client_secret;  // CORVEL_UAA_CLIENT_SECRET, default ""
  std::string
      cf_plugin_repo_url;  // CORVEL_CF_PLUGIN_REPO_URL, default "https://plugins.cloudfoundry.org"
};

// Read from the process environment once, at the first call.
const Settings& BuiltinSettings();

}  // namespace corvel::sdk::halvex
