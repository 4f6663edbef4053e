// Starting other programs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::platform {

// Starts argv[0] (looked up in PATH) with exactly these arguments — no shell — and does not
// wait for it. Returns the system's error text when it cannot be started.
std::optional<std::string> start_program(const std::vector<std::string>& argv);

}  // namespace velmora::platform
