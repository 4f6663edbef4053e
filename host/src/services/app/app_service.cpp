/*
 * Builds a service of two commands, each answering with its own captured copy of a string, so the
 * answers stay fixed.
 */
#include "services/app/app_service.h"

#include "bridge/binder.h"

namespace velmora::services {

bridge::Service app_service(std::string version, std::string runtime_version) {
  bridge::Service service{"app", {}, {}, {}, {}};
  bridge::add_command(service.commands, "version", [version] { return version; });
  bridge::add_command(service.commands, "runtime_version", [runtime_version] { return runtime_version; });
  return service;
}

}  // namespace velmora::services
