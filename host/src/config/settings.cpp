/*
 * Turns the deployment's JSON text into a Settings value and gives access to the embedded copy of
 * that text. parse_settings throws at the first missing, mistyped or misshaped entry, so a
 * Settings it returns is complete. compiled_setting looks up one key and answers with an empty
 * text instead of throwing.
 */
#include "config/settings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace velmora::embedded {
extern const std::string_view deploy_json;
}

namespace velmora::config {

namespace {

std::string required(const nlohmann::json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end() || !it->is_string()) throw std::runtime_error(std::string("setting ") + key + " is missing or not a text");
  return it->get<std::string>();
}

// Checked, not repaired: "host/" passes and "host" throws, so callers can append a path directly.
std::string with_trailing_slash(std::string value, const char* key) {
  if (value.empty() || value.back() != '/') throw std::runtime_error(std::string("setting ") + key + " must end with \"/\"");
  return value;
}

}  // namespace

Settings parse_settings(std::string_view json_text) {
  // A syntax error gives a discarded value instead of an exception; that is not an object either,
  // so the next check covers both.
  const nlohmann::json doc = nlohmann::json::parse(json_text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) throw std::runtime_error("the deployment settings are not a JSON object");
  Settings s;
  s.api_base_url = with_trailing_slash(required(doc, "API_BASE_URL"), "API_BASE_URL");
  s.website_url = with_trailing_slash(required(doc, "WEBSITE_URL"), "WEBSITE_URL");
  s.alt_website_url = required(doc, "ALT_WEBSITE_URL");
  if (s.alt_website_url.ends_with('/')) throw std::runtime_error("setting ALT_WEBSITE_URL must not end with \"/\"");
  s.update_endpoint_url = required(doc, "UPDATE_ENDPOINT_URL");
  s.updater_pubkey = required(doc, "UPDATER_PUBKEY");
  s.discord_client_id = required(doc, "DISCORD_CLIENT_ID");
  s.presence_large_text = required(doc, "PRESENCE_LARGE_TEXT");
  // The one optional entry: absent means false, while a value that is not a boolean makes value()
  // throw.
  s.insecure_transport_allowed = doc.value("dangerousInsecureTransportProtocol", false);
  return s;
}

std::string compiled_setting(std::string_view key) {
  const nlohmann::json doc = nlohmann::json::parse(embedded::deploy_json, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return {};
  auto it = doc.find(key);
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string_view compiled_settings_json() { return embedded::deploy_json; }

}  // namespace velmora::config
