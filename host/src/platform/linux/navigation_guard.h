// The web view's answers to the engine's questions, from the portable policy: whether a frame
// may navigate, a window may open and an answer may be shown. A download the engine starts
// anyway ends at once, before anything is written; a document of another origin that the
// main frame commits anyway (about:blank, data:) is reported to `on_foreign_document`.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace velmora::platform {

// `own_origin`: the app's origin, "scheme://host". `on_foreign_document` runs in the commit's
// signal, before the view's other handlers of it.
void guard_navigation(WebKitWebView* view, WebKitWebContext* context, std::string own_origin,
                      std::function<void()> on_foreign_document);

}  // namespace velmora::platform
