/*
 * Gives the host POSIX threads, the process id, GLib's per-user folders and a way onto the main
 * loop, each function standing alone with no shared state.
 */
#include "platform/system.h"

#include <glib.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "platform/linux/main_loop_task.h"

namespace velmora::platform {

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  const bool sized = pthread_attr_setstacksize(&attr, stack_bytes) == 0;
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  // The thread borrows `work` by address, which holds because the join below keeps the caller here
  // until it ends. A refused stack size, such as one under PTHREAD_STACK_MIN, starts no thread.
  const bool started =
      sized && pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attr);
  if (!started) return false;
  pthread_join(thread, nullptr);
  return true;
}

std::int64_t process_id() { return static_cast<std::int64_t>(::getpid()); }

void post_to_main(std::function<void()> task) { post_main_loop_task(std::move(task), G_PRIORITY_DEFAULT); }

UserFolders user_folders(std::string_view identifier) {
  const std::filesystem::path data = std::filesystem::path(g_get_user_data_dir()) / identifier;
  const std::filesystem::path cache = std::filesystem::path(g_get_user_cache_dir()) / identifier;
  // Only builds paths: with data in /data and identifier "app", the web view gets
  // /data/app/webview.
  return {data, data / "webview", cache};
}

}  // namespace velmora::platform
