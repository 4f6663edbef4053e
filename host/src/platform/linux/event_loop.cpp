#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/linux/main_loop_task.h"
#include "platform/main_window.h"

namespace velmora::platform {

bool init_toolkit(int* argc, char*** argv, const DesktopIdentity& identity) {
  // The desktop and the web engine know the program by the application's name and the default
  // application's id; the program name stays "velmora", the window class the desktop entry
  // matches. (The media controls name both themselves: media_controls.cpp.)
  g_set_application_name(std::string(identity.name).c_str());
  static GApplication* const application =
      g_application_new(std::string(identity.desktop_entry_id).c_str(), G_APPLICATION_NON_UNIQUE);
  g_application_set_default(application);
  if (!gtk_init_check(argc, argv)) {
    std::fprintf(stderr, "velmora: cannot open a display (is DISPLAY set?)\n");
    return false;
  }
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
