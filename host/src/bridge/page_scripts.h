// The scripts injected into every page of our origin before the page's own scripts.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/page_sink.h"

namespace velmora::bridge {

inline constexpr std::string_view kMessageHandlerName = "velmora";
inline constexpr std::string_view kCookieHandlerName = "velmora_cookies";

// The page bridge, carrying this run's page key.
std::string bridge_script(std::string_view page_key);
std::string automation_script();
// Benchmark runs only: closes the window once the UI has mounted.
std::string bench_mount_script();

// Replaces the one `placeholder` of a page script; a script without it is a build fault.
std::string fill_placeholder(std::string script, std::string_view placeholder, std::string_view value);

// A call of a page function that the host makes without writing any value out as script
// text for the page to parse: a fixed function `body` run with the number `callback` and
// the named texts `texts`. A text value crosses as it is, as a string of the engine; any
// other value as JSON text that the page parses, which the engine does many times faster
// than a script. Byte values cross as base64 text.
struct PageCall {
  std::string_view body;
  std::uint32_t callback = 0;
  std::vector<std::pair<const char*, std::string>> texts;
};

// Hands `payload` to the page function registered as `callback`.
PageCall callback_call(std::uint32_t callback, const nlohmann::json& payload);
// Hands each payload of `batch` to that function in turn, in one call; a payload with bytes
// has them as its `message.data`.
PageCall batch_call(std::uint32_t callback, const std::vector<PagePayload>& batch);

// Runs in the bridge's own script world: gives the page bridge and the cookie layer their
// private ways to the host's handlers `handler` and `cookie_handler`.
std::string relay_script(std::string_view handler, std::string_view cookie_handler);
// The name of that script world; the host's message handlers exist only there.
inline constexpr std::string_view kBridgeWorldName = "velmora-bridge";

// A fresh random key for this run (64 hex digits).
std::string make_page_key();

}  // namespace velmora::bridge
