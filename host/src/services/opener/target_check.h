// What the opener checks before a URL or path meets the scope's patterns: the patterns are
// matched against the address a program would really open, never against raw text that a
// browser or mail program reads differently.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::services::opener {

// The form to match the scope against, or nullopt when the target is refused:
// - control characters anywhere (a program could read the text as two targets);
// - "." or ".." segments in the path, also percent-encoded (the opened address would
//   leave the folder the scope names);
// - an http(s) URL without a host;
// - a "mailto:" URL with a header field other than to, cc, bcc, subject, body and
//   in-reply-to (mail programs attach files named by some);
// An absolute URL comes back normalised (scheme and host in lower case, percent-encoding
// tidied); any other text, a path, comes back as it is. What passes these checks names the
// same address in either form, so the program may be handed the text as the page gave it.
std::optional<std::string> checked_target(std::string_view target);

}  // namespace velmora::services::opener
