// HTTP status codes as the updater's texts name them.
#pragma once

#include <string>
#include <string_view>

namespace velmora::services::updater {

// The standard reason phrase ("Not Found"), or "<unknown status code>".
std::string_view reason_phrase(unsigned status);

// "`Download request failed with status: 404 Not Found`"
std::string download_status_failure(unsigned status);

}  // namespace velmora::services::updater
