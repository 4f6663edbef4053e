// Ending or restarting the host's own process.
#pragma once

#include "base/result.h"

namespace velmora::platform {

// Ends the process at once with `code` (output streams are flushed first).
[[noreturn]] void exit_process(int code);

// Starts another run of this program with the arguments this one was started with.
// Returns the system's error text when it cannot be started.
Result<void> start_again();

}  // namespace velmora::platform
