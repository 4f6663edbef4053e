// The scripts injected into every page of our origin before the page's own scripts.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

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

// The script that hands `payload` to the page function registered as `callback`; with
// `bytes`, the payload's `message.data` becomes their byte values, carried as base64 text.
std::string callback_script(std::uint32_t callback, const nlohmann::json& payload,
                            std::optional<std::string_view> bytes = std::nullopt);

// Runs in the bridge's own script world: gives the page bridge and the cookie layer their
// private ways to the host's handlers `handler` and `cookie_handler`.
std::string relay_script(std::string_view handler, std::string_view cookie_handler);
// The name of that script world; the host's message handlers exist only there.
inline constexpr std::string_view kBridgeWorldName = "velmora-bridge";

// A fresh random key for this run (64 hex digits).
std::string make_page_key();

}  // namespace velmora::bridge
