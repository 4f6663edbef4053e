// Manifest endpoints: the https rule for the configured templates, and turning a template
// into the URL of one request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velmora::services::updater {

// The refusal of a configuration whose endpoint is not https while insecure transport is off.
inline constexpr std::string_view kInsecureEndpoint =
    "The configured updater endpoint must use a secure protocol like `https`.";

// Every endpoint must be an https URL unless `insecure_allowed`.
Result<void> check_endpoints(const std::vector<std::string>& endpoints, bool insecure_allowed);

// The version as it goes into a URL: control characters, '+' and bytes outside ASCII as %XX.
std::string percent_encode_version(std::string_view version);

// Replaces "{{current_version}}", "{{target}}" and "{{arch}}" (also in their percent-encoded
// form) and checks that the result is an absolute URL; fails with the URL parser's text.
Result<std::string> expand_endpoint(std::string_view endpoint, std::string_view current_version,
                                    std::string_view target, std::string_view arch);

// `text` when it is an absolute http(s) URL with a host; otherwise the URL parser's text.
Result<std::string> parse_http_url(std::string_view text);

}  // namespace velmora::services::updater
