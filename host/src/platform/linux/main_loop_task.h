// Work handed to the GLib main loop from any thread: boxed, run once on the main thread at
// a later turn of the loop (never inside the call that posts it), then freed.
#pragma once

#include <functional>

namespace velmora::platform {

// `priority` is a GLib source priority (G_PRIORITY_DEFAULT, G_PRIORITY_HIGH_IDLE, ...).
void post_main_loop_task(std::function<void()> task, int priority);

}  // namespace velmora::platform
