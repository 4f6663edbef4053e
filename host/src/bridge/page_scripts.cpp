#include "bridge/page_scripts.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace velmora::embedded {
extern const std::string_view bridge_js;
extern const std::string_view automation_js;
extern const std::string_view bench_mount_js;
extern const std::string_view relay_js;
}  // namespace velmora::embedded

namespace velmora::bridge {

std::string fill_placeholder(std::string script, std::string_view placeholder, std::string_view value) {
  const auto at = script.find(placeholder);
  if (at == std::string::npos) throw std::logic_error("page script lacks " + std::string(placeholder));
  return script.replace(at, placeholder.size(), value);
}

std::string bridge_script(std::string_view page_key) {
  std::string script(embedded::bridge_js);
  script = fill_placeholder(std::move(script), "@PAGE_KEY@", page_key);
  return fill_placeholder(std::move(script), "@HANDLER@", kMessageHandlerName);
}

std::string relay_script(std::string_view handler, std::string_view cookie_handler) {
  std::string script(embedded::relay_js);
  script = fill_placeholder(std::move(script), "@HANDLER@", handler);
  return fill_placeholder(std::move(script), "@COOKIE_HANDLER@", cookie_handler);
}

std::string callback_script(std::uint32_t callback, const nlohmann::json& payload,
                            std::optional<std::string_view> bytes) {
  std::string script = "window.__HOST_BRIDGE__&&window.__HOST_BRIDGE__.__runCallback(" + std::to_string(callback) +
                       "," + payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (bytes) {
    std::string base64(sodium_base64_ENCODED_LEN(bytes->size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), reinterpret_cast<const unsigned char*>(bytes->data()),
                      bytes->size(), sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.size() - 1);  // the terminating NUL
    script += ",\"" + base64 + "\"";
  }
  return script + ")";
}

std::string automation_script() { return std::string(embedded::automation_js); }
std::string bench_mount_script() { return std::string(embedded::bench_mount_js); }

std::string make_page_key() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::array<char, 65> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data(), 64);
}

}  // namespace velmora::bridge
