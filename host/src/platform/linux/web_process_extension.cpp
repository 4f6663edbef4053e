// Loaded into the web engine's page process. The host serves the desktop's media controls
// (platform/linux/media_controls.cpp); the engine would show a second player of its own for
// every video that plays, one that names no desktop entry, and it has no setting to stop
// that. Without a session bus the page process has nobody to show it to.
#include <webkit2/webkit-web-extension.h>

#include <cstring>

namespace {

// The engine says so at every video it plays; the empty address is ours and on purpose.
constexpr char kNoBusWarning[] = "Unable to connect to D-Bus session bus: The given address is empty";

void drop_our_own_bus_warning(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (message && std::strcmp(message, kNoBusWarning) == 0) return;
  g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE);
  g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, drop_our_own_bus_warning, nullptr);
}
