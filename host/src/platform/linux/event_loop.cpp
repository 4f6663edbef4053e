#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/linux/main_loop_task.h"
#include "platform/main_window.h"

namespace velmora::platform {

bool init_toolkit(int* argc, char*** argv, const DesktopIdentity& identity) {
  // The desktop matches a window to its desktop entry by the program's name: the Wayland
  // app_id and the X11 class (both name and class) are the entry's id. The media controls
  // name both themselves (media_controls.cpp).
  const std::string desktop_entry_id(identity.desktop_entry_id);
  g_set_prgname(desktop_entry_id.c_str());
  g_set_application_name(std::string(identity.name).c_str());
  // A toolkit application, registered only should the screen saver need its inhibit.
  static GtkApplication* const application = gtk_application_new(desktop_entry_id.c_str(), G_APPLICATION_NON_UNIQUE);
  g_application_set_default(G_APPLICATION(application));
  if (!gtk_init_check(argc, argv)) {
    std::fprintf(stderr, "velmora: cannot open a display (is WAYLAND_DISPLAY or DISPLAY set?)\n");
    return false;
  }
  gdk_set_program_class(desktop_entry_id.c_str());
  return true;
}

void run_event_loop(const std::function<void()>& on_ready) {
  // The windows are created once the loop runs, as its first task.
  post_main_loop_task(on_ready, G_PRIORITY_HIGH_IDLE);
  gtk_main();
}

void quit_event_loop() {
  if (gtk_main_level() > 0) gtk_main_quit();
}

}  // namespace velmora::platform
