/*
 * Registers the commands that end or restart the program; both run the clean-up before the exit
 * when one is set.
 */
#include "services/process/process_service.h"

#include <cstdint>

#include "bridge/binder.h"

namespace velmora::services {

bridge::Service process_service(ProcessControl control) {
  bridge::Service service{"process", {}, {}, {}, {}};
  bridge::add_command(service.commands, "exit", {"code"}, [control](std::int32_t code) {
    if (control.before_exit) control.before_exit();
    control.exit(code);
  });
  bridge::add_command(service.commands, "restart", [control]() -> Result<void> {
    // The new run is started first: if that fails, the error is returned with no clean-up done and
    // this program keeps running.
    if (auto started = control.start_again(); !started) return started;
    if (control.before_exit) control.before_exit();
    control.exit(0);
    return ok();
  });
  return service;
}

}  // namespace velmora::services
