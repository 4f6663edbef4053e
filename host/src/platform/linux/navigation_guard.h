// The web view's answers to the engine's questions, from the portable policy: whether a frame
// may navigate, a window may open and an answer may be shown. A download the engine starts
// anyway ends at once, before anything is written.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace velmora::platform {

// `own_origin`: the app's origin, "scheme://host".
void guard_navigation(WebKitWebView* view, WebKitWebContext* context, std::string own_origin);

}  // namespace velmora::platform
