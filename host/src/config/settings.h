// The deployment settings compiled into the host (endpoints, Discord id, updater key).
#pragma once

#include <string>
#include <string_view>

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

// Parses a deployment document; throws std::runtime_error naming the bad setting.
Settings parse_settings(std::string_view json_text);

// One text setting of the compiled-in document; empty when absent (never throws).
std::string compiled_setting(std::string_view key);

// The document compiled into this executable.
std::string_view compiled_settings_json();

}  // namespace velmora::config
