/*
 * Collects the facts about the running Linux system and the locale variables of the environment.
 * os_facts mixes fixed values, the architecture chosen at compile time and values read from the
 * system at each call, and a value that cannot be read stays at a fallback instead of failing the
 * call.
 */
#include "platform/os_facts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace velmora::platform {

namespace {

// An unset variable and one set to nothing both come back as an empty string.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// VERSION_ID of /etc/os-release (the distribution's version), unquoted; empty when absent.
std::string distribution_version() {
  // A file that cannot be opened yields no lines, so the loop moves on to the next path; the first
  // VERSION_ID found wins.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with("VERSION_ID=")) continue;
      std::string value = line.substr(11);
      // The size check keeps a lone quote from counting as both ends. With "24.04" in quotes the
      // value has 7 characters, and substr(1, 5) leaves 24.04.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      return value;
    }
  }
  return "";
}

constexpr const char* target_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#else
  return "unknown";
#endif
}

}  // namespace

OsFacts os_facts() {
  OsFacts facts;
  facts.eol = "\n";
  facts.os_type = "linux";
  facts.platform = "linux";
  facts.family = "unix";
  facts.arch = target_arch();
  facts.exe_extension = "";
  facts.version = distribution_version();
  utsname system{};
  // Without a VERSION_ID the kernel's release string serves as the version.
  if (facts.version.empty() && uname(&system) == 0) facts.version = system.release;
  char host[256] = {};
  // One byte less than the buffer is offered, so the zeroed last byte still ends a name that was
  // cut off.
  if (gethostname(host, sizeof host - 1) == 0) facts.hostname = host;
  return facts;
}

LocaleSettings locale_settings() { return {env("LANGUAGE"), env("LC_ALL"), env("LC_MESSAGES"), env("LANG")}; }

}  // namespace velmora::platform
