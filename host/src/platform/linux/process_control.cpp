/*
 * Ends this process at once, or starts a second copy of the same program with the same arguments
 * and environment. start_again does not end the caller, so both processes run until this one
 * exits.
 */
#include "platform/process_control.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace velmora::platform {

void exit_process(int code) {
  // _exit does not flush stdio buffers, so pending output would be lost without this.
  std::fflush(nullptr);
  // No static destructors: the background runtime's threads may still be running.
  _exit(code);
}

Result<void> start_again() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> argv;
  // Arguments are separated by NUL bytes: "app\0-v\0" gives "app" and "-v", and an empty argument
  // between two NULs is kept.
  for (std::size_t at = 0; at < cmdline.size();) {
    const std::size_t end = cmdline.find('\0', at);
    argv.push_back(cmdline.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (argv.empty()) return Failure{"the program's arguments cannot be read"};
  std::vector<char*> args;
  // The pointers refer into the strings of argv, which must not grow or change from here until the
  // spawn.
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int failure = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, args.data(), environ);
  if (failure != 0) return Failure{describe_os_error(failure)};
  return ok();
}

}  // namespace velmora::platform
