// Glob patterns of the permission set's scopes.
#pragma once

#include <string_view>

namespace velmora::services::opener {

// "**" matches any run of characters, separators ("/") included; "*" any run without a
// separator, or any run at all when `star_crosses_separator`; "?" one character other than
// a separator. Every other character stands for itself (no character classes, so a bracketed
// IPv6 host in a pattern is literal).
bool glob_match(std::string_view pattern, std::string_view text, bool star_crosses_separator = false);

}  // namespace velmora::services::opener
