#include "bridge/page_scripts.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace velmora::embedded {
extern const std::string_view bridge_js;
extern const std::string_view automation_js;
extern const std::string_view bench_mount_js;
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
