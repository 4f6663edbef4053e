// Starting other programs.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace velmora::platform {

// Starts argv[0] (looked up in PATH) with exactly these arguments — no shell — and does not
// wait for it. Fails with the system's error text when it cannot be started.
Result<void> start_program(const std::vector<std::string>& argv);

}  // namespace velmora::platform
