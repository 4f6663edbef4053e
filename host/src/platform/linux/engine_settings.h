// How the engine is set up for our window: the web context and the view's settings. The
// benchmarks' bare views use the same functions, so that their floors run the same engine.
#pragma once

#include <webkit2/webkit2.h>

#include "platform/linux/glib_handles.h"

namespace velmora::platform {

// A web context over `data` with the engine's memory settings. Call before the first view
// exists: what the engine's helper processes take from the environment is set here too.
GObjectHandle<WebKitWebContext> make_web_context(WebKitWebsiteDataManager* data);

// The settings of a view made in that context.
void configure_view(WebKitSettings* settings);

}  // namespace velmora::platform
