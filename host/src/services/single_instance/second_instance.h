// What the running instance does when a later start hands its command line over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::single_instance {

// The argument list in debug form: ["a", "b"], with backslash, double quote and control
// characters escaped. A link (any "scheme:…" text, whether it parses or not) is written as
// its scheme and host alone, so that the tokens of a sign-in link never reach any output,
// wherever in the link they sit.
std::string debug_arguments(const std::vector<std::string>& arguments);

// "A new app instance was opened with [...] and the deep link event was already triggered"
std::string second_instance_line(const std::vector<std::string>& arguments);

}  // namespace velmora::single_instance
