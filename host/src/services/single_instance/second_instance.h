// What the running instance does when a later start hands its command line over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::single_instance {

// The argument list in debug form: ["a", "b"], with backslash, double quote and control
// characters escaped; a link of `link_scheme` is written without its query, so that the
// tokens of a sign-in link never reach any output.
std::string debug_arguments(const std::vector<std::string>& arguments, std::string_view link_scheme);

// "A new app instance was opened with [...] and the deep link event was already triggered"
std::string second_instance_line(const std::vector<std::string>& arguments, std::string_view link_scheme);

}  // namespace velmora::single_instance
