#include "bridge/page_scripts.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace velmora::embedded {
extern const std::string_view bridge_js;
extern const std::string_view drag_region_js;
extern const std::string_view automation_js;
extern const std::string_view bench_mount_js;
}  // namespace velmora::embedded

namespace velmora::bridge {

namespace {

std::string replace_once(std::string text, std::string_view placeholder, std::string_view value) {
  const auto at = text.find(placeholder);
  if (at == std::string::npos) throw std::logic_error("page script lacks " + std::string(placeholder));
  return text.replace(at, placeholder.size(), value);
}

}  // namespace

std::string bridge_script(std::string_view page_key) {
  std::string script(embedded::bridge_js);
  script = replace_once(std::move(script), "@PAGE_KEY@", page_key);
  return replace_once(std::move(script), "@HANDLER@", kMessageHandlerName);
}

std::string drag_region_script() { return std::string(embedded::drag_region_js); }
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
