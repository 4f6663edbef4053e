#include "platform/launcher.h"

#include <glib.h>
#include <signal.h>
#include <spawn.h>

#include "platform/files.h"

extern char** environ;

namespace velmora::platform {

Result<void> start_program(const std::vector<std::string>& argv) {
  if (argv.empty()) return Failure{"no program to start"};
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // The child starts with default signal handling and nothing blocked, whatever the host changed.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int failure = posix_spawnp(&pid, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failure != 0) return Failure{describe_os_error(failure)};
  // Not waited for; the main loop collects its exit status so that no zombie stays.
  g_child_watch_add(
      pid, [](GPid child, gint, gpointer) { g_spawn_close_pid(child); }, nullptr);
  return ok();
}

}  // namespace velmora::platform
