#include "platform/linux/main_loop_task.h"

#include <glib.h>

namespace velmora::platform {

void post_main_loop_task(std::function<void()> task, int priority) {
  using Task = std::function<void()>;
  // An idle source of the default context: always a later turn of the loop, whichever
  // thread posts, so that a caller's state is settled before the task sees it.
  g_idle_add_full(
      priority,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
}

}  // namespace velmora::platform
