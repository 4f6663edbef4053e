/*
 * Keeps the origin's cookies in memory, with a JSON file as their lasting copy. A page's snapshot
 * must pass parse_snapshot before it replaces the jar; expired entries go, and the rest is written
 * without session cookies. load reads the file back through the same parser, and page_script
 * embeds the jar, session cookies included, in the script for the next page. Callers supply the
 * time.
 */
#include "cookies/cookie_jar.h"

#include <algorithm>
#include <system_error>

#include "bridge/page_scripts.h"
#include "platform/files.h"

namespace velmora::embedded {
extern const std::string_view cookie_layer_js;
}

namespace velmora::cookies {

namespace {

constexpr std::size_t kMaxCookies = 180;
constexpr std::size_t kMaxCookieBytes = 4096;

// An expiry equal to now already counts as past: at 1000, a cookie with 1000 goes and one with
// 1001 stays.
void drop_expired(std::vector<Cookie>& cookies, std::int64_t now_ms) {
  std::erase_if(cookies, [&](const Cookie& c) { return c.expires && *c.expires <= now_ms; });
}

}  // namespace

// One bad entry refuses the whole snapshot, so a caller never gets part of a jar.
std::optional<std::vector<Cookie>> parse_snapshot(const nlohmann::json& snapshot) {
  if (!snapshot.is_array() || snapshot.size() > kMaxCookies) return std::nullopt;
  std::vector<Cookie> cookies;
  for (const auto& item : snapshot) {
    if (!item.is_object()) return std::nullopt;
    auto name = item.find("name");
    auto value = item.find("value");
    auto expires = item.find("expires");
    if (name == item.end() || !name->is_string() || value == item.end() || !value->is_string()) return std::nullopt;
    Cookie cookie{name->get<std::string>(), value->get<std::string>(), std::nullopt};
    // Counted in bytes of UTF-8, not characters; exactly 4096 for both together still passes.
    if (cookie.name.size() + cookie.value.size() > kMaxCookieBytes) return std::nullopt;
    if (expires != item.end() && !expires->is_null()) {
      if (!expires->is_number()) return std::nullopt;
      cookie.expires = expires->get<std::int64_t>();
    }
    cookies.push_back(std::move(cookie));
  }
  return cookies;
}

nlohmann::json to_snapshot(const std::vector<Cookie>& cookies) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& c : cookies) {
    out.push_back(
        {{"name", c.name}, {"value", c.value}, {"expires", c.expires ? nlohmann::json(*c.expires) : nullptr}});
  }
  return out;
}

void CookieJar::load(std::int64_t now_ms) {
  cookies_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  auto text = platform::read_whole_file(file_);
  // Text that is not JSON parses to a discarded value, which parse_snapshot refuses like any other
  // non-array.
  auto parsed = text ? parse_snapshot(nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false)) : std::nullopt;
  if (!parsed) {
    std::filesystem::rename(file_, file_.string() + ".damaged", ec);
    return;
  }
  cookies_ = std::move(*parsed);
  // Session cookies end with the run that made them.
  std::erase_if(cookies_, [](const Cookie& c) { return !c.expires; });
  drop_expired(cookies_, now_ms);
}

Result<void> CookieJar::replace(const nlohmann::json& snapshot, std::int64_t now_ms) {
  auto parsed = parse_snapshot(snapshot);
  if (!parsed) return Failure{"malformed cookie jar"};
  drop_expired(*parsed, now_ms);
  cookies_ = std::move(*parsed);
  // The memory already holds the new jar here, so after a failed save cookies() still answers with
  // the new set.
  return persist();
}

Result<void> CookieJar::persist() const {
  std::vector<Cookie> lasting;
  std::copy_if(cookies_.begin(), cookies_.end(), std::back_inserter(lasting),
               [](const Cookie& c) { return c.expires; });
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  return platform::write_file_atomically(file_, to_snapshot(lasting).dump());
}

std::string CookieJar::page_script(std::string_view page_key, std::string_view handler) const {
  std::string script(embedded::cookie_layer_js);
  script = bridge::fill_placeholder(std::move(script), "@PAGE_KEY@", page_key);
  script = bridge::fill_placeholder(std::move(script), "@HANDLER@", handler);
  // The quotes belong to the placeholder, so the jar lands as an array literal, not a text. It is
  // filled last so that cookie text resembling another placeholder stays as it is.
  return bridge::fill_placeholder(std::move(script), "\"@JAR@\"",
                                  to_snapshot(cookies_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace velmora::cookies
