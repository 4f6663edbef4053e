// The cookies of our page's origin. WebKitGTK keeps none for a custom-scheme page, so the
// page's cookie layer keeps them in the page and hands every change to the host, which
// persists them (owner-only file) and gives them back to the next page before it runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace velmora::cookies {

struct Cookie {
  std::string name;
  std::string value;
  std::optional<std::int64_t> expires;  // milliseconds since the epoch; none for a session cookie
};

class CookieJar {
 public:
  explicit CookieJar(std::filesystem::path file) : file_(std::move(file)) {}

  // Reads the persisted cookies, dropping expired ones. A missing or damaged file gives an
  // empty jar (the damaged file is left for inspection under a ".damaged" name).
  void load(std::int64_t now_ms);

  // Takes the page's whole jar ([{name, value, expires}...]) and persists its lasting
  // cookies. Fails when the snapshot is malformed (nothing changes then) or cannot be saved.
  Result<void> replace(const nlohmann::json& snapshot, std::int64_t now_ms);

  const std::vector<Cookie>& cookies() const { return cookies_; }

  // The page's cookie layer carrying the current jar and the run's page key.
  std::string page_script(std::string_view page_key, std::string_view handler) const;

 private:
  Result<void> persist() const;

  std::filesystem::path file_;
  std::vector<Cookie> cookies_;
};

// Parses a jar snapshot; nullopt when malformed.
std::optional<std::vector<Cookie>> parse_snapshot(const nlohmann::json& snapshot);
nlohmann::json to_snapshot(const std::vector<Cookie>& cookies);

}  // namespace velmora::cookies
