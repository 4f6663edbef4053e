#include "services/os/os_service.h"

#include <stdexcept>

namespace velmora::embedded {
extern const std::string_view os_info_js;
}

namespace velmora::services {

using bridge::CommandResult;
using bridge::json;

std::optional<std::string> locale_tag(std::string_view posix_locale) {
  std::string_view name = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

std::optional<std::string> ui_locale(const platform::LocaleSettings& settings) {
  const std::string& messages = !settings.lc_all.empty()        ? settings.lc_all
                                : !settings.lc_messages.empty() ? settings.lc_messages
                                                                : settings.lang;
  auto tag = locale_tag(messages);
  // LANGUAGE lists the preferred languages, but only counts when a real locale is set.
  if (tag && !settings.language.empty()) {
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
  std::string script(embedded::os_info_js);
  constexpr std::string_view kPlaceholder = "@OS_INFO@";
  const auto at = script.find(kPlaceholder);
  if (at == std::string::npos) throw std::logic_error("the OS-information script lacks its placeholder");
  return script.replace(at, kPlaceholder.size(), info.dump());
}

bridge::Service os_service(platform::OsFacts facts, std::function<std::optional<std::string>()> locale) {
  bridge::Service service{"os", {}, {}, {os_info_script(facts)}};
  auto answer = [&](const char* command, std::string value) {
    service.commands[command] = bridge::sync([value](const json&) { return CommandResult::ok(value); });
  };
  answer("os_type", facts.os_type);
  answer("platform", facts.platform);
  answer("family", facts.family);
  answer("version", facts.version);
  answer("exe_extension", facts.exe_extension);
  // Present but not granted to the page.
  answer("arch", facts.arch);
  answer("hostname", facts.hostname);
  service.commands["locale"] = bridge::sync([locale](const json&) {
    auto tag = locale();
    return CommandResult::ok(tag ? json(*tag) : json(nullptr));
  });
  return service;
}

}  // namespace velmora::services
