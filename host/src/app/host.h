// The desktop host: start-up in its fixed order, the event loop, and the end of the run.
#pragma once

namespace velmora::app {

// Runs the program; the result is the process's exit code.
int run_host(int argc, char** argv);

}  // namespace velmora::app
