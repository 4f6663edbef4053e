// Loaded into the web engine's page process.
//
// The host serves the desktop's media controls (platform/linux/media_controls.cpp); the
// engine would show a second player of its own for every video that plays, one that names
// no desktop entry, and it has no setting to stop that. Without a session bus the page
// process has nobody to show it to.
//
// When the page leaves the player it says so with an event on its window. The media
// pipeline's threads freed what they took by then, but the C allocator keeps those pages
// in this process; a little later they are handed back to the system.
#include <malloc.h>
#include <webkit2/webkit-web-extension.h>

#include <cstring>

#include "platform/linux/glib_handles.h"

namespace {

using velmora::platform::adopt;

// The engine says so at every video it plays; the empty address is ours and on purpose.
constexpr char kNoBusWarning[] = "Unable to connect to D-Bus session bus: The given address is empty";

// The page's event (ui/src/host/memory.js) and how long after it the pages go back: by
// then the emptied element's media pipeline has been torn down.
constexpr char kPlayerLeftEvent[] = "velmora-player-left";
constexpr guint kGiveBackAfterSeconds = 3;

guint pending_give_back = 0;

void drop_our_own_bus_warning(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (message && std::strcmp(message, kNoBusWarning) == 0) return;
  g_log_default_handler(domain, level, message, nullptr);
}

gboolean give_back_freed_memory(gpointer) {
  pending_give_back = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

// Several visits left in a row give back once, after the last.
void on_player_left() {
  if (pending_give_back != 0) g_source_remove(pending_give_back);
  pending_give_back = g_timeout_add_seconds(kGiveBackAfterSeconds, give_back_freed_memory, nullptr);
}

// Each new document of the top frame: the listener goes on its window, in a script world of
// our own so that no page script sees or removes it.
void listen_for_player_left(WebKitScriptWorld*, WebKitWebPage*, WebKitFrame* frame, gpointer own_world) {
  if (!webkit_frame_is_main_frame(frame)) return;
  auto context = adopt(webkit_frame_get_js_context_for_script_world(frame, WEBKIT_SCRIPT_WORLD(own_world)));
  auto window = adopt(jsc_context_get_global_object(context.get()));
  auto listener = adopt(
      jsc_value_new_function(context.get(), nullptr, G_CALLBACK(on_player_left), nullptr, nullptr, G_TYPE_NONE, 0));
  auto result = adopt(jsc_value_object_invoke_method(window.get(), "addEventListener", G_TYPE_STRING, kPlayerLeftEvent,
                                                     JSC_TYPE_VALUE, listener.get(), G_TYPE_NONE));
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "", TRUE);
  g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING, drop_our_own_bus_warning, nullptr);

  WebKitScriptWorld* own_world = webkit_script_world_new_with_name("velmora-memory");  // lives as long as the process
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(listen_for_player_left),
                   own_world);
}
