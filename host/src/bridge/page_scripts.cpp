/*
 * Prepares the scripts injected into pages and the calls by which the host hands payloads to page
 * functions. Scripts come from embedded texts whose placeholders are filled in at run time. For a
 * call, the script body is one of three constants and the payload travels beside it as a named
 * text, so page data never becomes script source.
 */
#include "bridge/page_scripts.h"

#include <sodium.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "text/utf8.h"

namespace velmora::embedded {
extern const std::string_view bridge_js;
extern const std::string_view automation_js;
extern const std::string_view bench_mount_js;
extern const std::string_view relay_js;
}  // namespace velmora::embedded

namespace velmora::bridge {

// Replaces the first occurrence only and inserts `value` without quoting or escaping, so it must
// suit the spot where the placeholder stands.
std::string fill_placeholder(std::string script, std::string_view placeholder, std::string_view value) {
  const auto at = script.find(placeholder);
  if (at == std::string::npos) throw std::logic_error("page script lacks " + std::string(placeholder));
  return script.replace(at, placeholder.size(), value);
}

std::string bridge_script(std::string_view page_key) {
  std::string script(embedded::bridge_js);
  // The next search starts again from the beginning, so a value filled in first must not contain
  // "@HANDLER@"; a hex key cannot.
  script = fill_placeholder(std::move(script), "@PAGE_KEY@", page_key);
  return fill_placeholder(std::move(script), "@HANDLER@", kMessageHandlerName);
}

std::string relay_script(std::string_view handler, std::string_view cookie_handler) {
  std::string script(embedded::relay_js);
  script = fill_placeholder(std::move(script), "@HANDLER@", handler);
  return fill_placeholder(std::move(script), "@COOKIE_HANDLER@", cookie_handler);
}

namespace {

constexpr std::string_view kTextBody = "window.__HOST_BRIDGE__?.__runCallback(callback, text)";
constexpr std::string_view kJsonBody = "window.__HOST_BRIDGE__?.__runCallback(callback, JSON.parse(json))";
// A payload whose function throws is reported as any uncaught error, and the rest still run.
constexpr std::string_view kBatchBody =
    "const bridge = window.__HOST_BRIDGE__;"
    "if (bridge) for (const [payload, bytes] of JSON.parse(json)) {"
    "  try { bridge.__runCallback(callback, payload, bytes); } catch (error) { reportError(error); }"
    "}";

// With `replace`, invalid UTF-8 becomes the replacement character; the default handler would throw
// instead.
std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string base64_of(std::string_view bytes) {
  // The length macro counts the terminating NUL: 3 bytes need 4 characters plus 1, so 5 here and 4
  // after the resize.
  std::string base64(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  base64.resize(base64.size() - 1);  // the terminating NUL
  return base64;
}

// A text the engine takes as a string as it is: UTF-8 without NUL characters (which the
// hand-over cannot carry).
bool crosses_as_text(const std::string& text) {
  return std::memchr(text.data(), '\0', text.size()) == nullptr && text::is_valid_utf8(text);
}

}  // namespace

// Strings that cannot cross as text take the JSON way, where a NUL is written as an escape.
PageCall callback_call(std::uint32_t callback, const nlohmann::json& payload) {
  if (payload.is_string() && crosses_as_text(payload.get_ref<const std::string&>())) {
    return {kTextBody, callback, {{"text", payload.get<std::string>()}}};
  }
  return {kJsonBody, callback, {{"json", json_text(payload)}}};
}

// Payload {"a":1} without bytes and payload 2 with bytes "abc" give [[{"a":1}],[2,"YWJj"]]. Base64
// needs no JSON escaping, so it goes straight between the quotes. An empty batch gives [].
PageCall batch_call(std::uint32_t callback, const std::vector<PagePayload>& batch) {
  std::string text = "[";
  for (const auto& [payload, bytes] : batch) {
    if (text.size() > 1) text += ',';
    text += '[';
    text += json_text(payload);
    if (bytes) text.append(",\"").append(base64_of(*bytes)).append("\"");
    text += ']';
  }
  text += ']';
  return {kBatchBody, callback, {{"json", std::move(text)}}};
}

std::string automation_script() { return std::string(embedded::automation_js); }
std::string bench_mount_script() { return std::string(embedded::bench_mount_js); }

std::string make_page_key() {
  // A repeated call returns 1, which is no failure; only negative values are.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Two digits for each of the 32 bytes plus the terminating NUL, which the returned string leaves
  // out.
  std::array<char, 65> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data(), 64);
}

}  // namespace velmora::bridge
