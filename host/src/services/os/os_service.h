// The `os` service: the OS-information object defined in every page and the query commands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/service_registry.h"
#include "platform/os_facts.h"

namespace velmora::services {

// The user's first preferred UI language as a tag such as "ru-RU": the first entry of LANGUAGE,
// else LC_ALL, LC_MESSAGES, LANG in that order; none for the "C" and "POSIX" locales.
std::optional<std::string> ui_locale(const platform::LocaleSettings& settings);

// "ru_RU.UTF-8@euro" -> "ru-RU"; none for an empty, "C" or "POSIX" locale.
std::optional<std::string> locale_tag(std::string_view posix_locale);

// The page script defining `__HOST_OS_INFO__` with eol, os_type, platform, family, version,
// arch and exe_extension.
std::string os_info_script(const platform::OsFacts& facts);

// `locale` is asked at each "plugin:os|locale" call.
bridge::Service os_service(platform::OsFacts facts, std::function<std::optional<std::string>()> locale);

}  // namespace velmora::services
