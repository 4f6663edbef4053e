#include <gtk/gtk.h>

#include <cstdio>

#include "platform/linux/main_loop_task.h"
#include "platform/main_window.h"

namespace velmora::platform {

bool init_toolkit(int* argc, char*** argv) {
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
