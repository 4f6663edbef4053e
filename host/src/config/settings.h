// The deployment settings compiled into the host (endpoints, Discord id, updater key). The
// build reads them from the deployment's file and refuses a file that lacks one; nothing is
// read at run time.
#pragma once

#include <string>

namespace velmora::config {

struct Settings {
  std::string api_base_url;
  std::string website_url;
  std::string alt_website_url;
  std::string update_endpoint_url;
  std::string updater_pubkey;
  std::string discord_client_id;
  std::string presence_large_text;
  bool insecure_transport_allowed = false;
};

// The settings of the deployment this executable was built for.
const Settings& compiled_settings();

}  // namespace velmora::config
