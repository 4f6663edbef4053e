/*
 * Derives the UI language from the locale settings and publishes the system facts in two ways: as
 * JSON filled into a page script, and as query commands with fixed answers. The facts are copied
 * when the service is built, while the locale is computed again on request.
 */
#include "services/os/os_service.h"

#include "bridge/binder.h"
#include "bridge/page_scripts.h"

namespace velmora::embedded {
extern const std::string_view os_info_js;
}

namespace velmora::services {

using bridge::json;

std::optional<std::string> locale_tag(std::string_view posix_locale) {
  // Cuts the codeset and the modifier; with neither present find_first_of gives npos and the whole
  // name stays. "C.UTF-8" becomes "C" here, so it yields no tag either.
  std::string_view name = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::optional<std::string> ui_locale(const platform::LocaleSettings& settings) {
  // The first non-empty setting decides, even when it is "C": LC_ALL=C with LANG=ru_RU gives no
  // tag, and LANGUAGE is then ignored.
  const std::string& messages = !settings.lc_all.empty()        ? settings.lc_all
                                : !settings.lc_messages.empty() ? settings.lc_messages
                                                                : settings.lang;
  auto tag = locale_tag(messages);
  // LANGUAGE lists the preferred languages, but only counts when a real locale is set.
  if (tag && !settings.language.empty()) {
    // "de:ru_RU" gives "de". When the first entry is empty or "C", later entries aren't tried and
    // the tag from the main setting is returned.
    if (auto first = locale_tag(std::string_view(settings.language).substr(0, settings.language.find(':'))))
      return first;
  }
  return tag;
}

std::string os_info_script(const platform::OsFacts& facts) {
  const json info = {
      {"eol", facts.eol},
      {"os_type", facts.os_type},
      {"platform", facts.platform},
      {"family", facts.family},
      {"version", facts.version},
      {"arch", facts.arch},
      {"exe_extension", facts.exe_extension},
  };
  return bridge::fill_placeholder(std::string(embedded::os_info_js), "@OS_INFO@", info.dump());
}

bridge::Service os_service(platform::OsFacts facts, std::function<std::optional<std::string>()> locale) {
  bridge::Service service{"os", {}, {}, {os_info_script(facts)}, {}};
  // The reference to service is used only while this function runs; the registered handler holds
  // its own copy of the value.
  auto answer = [&](const char* command, std::string value) {
    bridge::add_command(service.commands, command, [value] { return value; });
  };
  answer("os_type", facts.os_type);
  answer("platform", facts.platform);
  answer("family", facts.family);
  answer("version", facts.version);
  answer("exe_extension", facts.exe_extension);
  // Present but not granted to the page.
  answer("arch", facts.arch);
  answer("hostname", facts.hostname);
  bridge::add_command(service.commands, "locale", [locale] {
    auto tag = locale();
    // An unknown locale reaches the page as JSON null, not as an error.
    return tag ? json(*tag) : json(nullptr);
  });
  return service;
}

}  // namespace velmora::services
