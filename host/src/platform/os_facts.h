// What the operating system says about itself, for the `os` service.
#pragma once

#include <optional>
#include <string>

namespace velmora::platform {

struct OsFacts {
  std::string eol;            // line ending of text files
  std::string os_type;        // "linux", "windows", "macos", …
  std::string platform;       // the platform key of the build target
  std::string family;         // "unix" or "windows"
  std::string version;        // the system's version
  std::string arch;           // the build target's processor architecture, e.g. "x86_64"
  std::string exe_extension;  // of executables, without the dot ("" on Linux)
  std::string hostname;
};

OsFacts os_facts();

// The settings that name the user's languages, as the environment has them (empty when unset).
struct LocaleSettings {
  std::string language;     // LANGUAGE: preferred languages, "ru:en"
  std::string lc_all;       // LC_ALL
  std::string lc_messages;  // LC_MESSAGES
  std::string lang;         // LANG
};

LocaleSettings locale_settings();

}  // namespace velmora::platform
