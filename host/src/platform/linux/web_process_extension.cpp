// Loaded into the web engine's page process. The host serves the desktop's media controls
// (platform/linux/media_controls.cpp); the engine would show a second player of its own for
// every video that plays, one that names no desktop entry, and it has no setting to stop
// that. Without a session bus the page process has nobody to show it to.
#include <webkit2/webkit-web-extension.h>

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE);
}
