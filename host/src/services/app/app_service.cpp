#include "services/app/app_service.h"

#include "app/identity.h"

namespace velmora::services {

bridge::Service app_service(std::string runtime_version) {
  bridge::Service service{"app", {}, {}, {}};
  service.commands["version"] = bridge::sync([](const bridge::json&) {
    return bridge::CommandResult::ok(std::string(app::kVersion));
  });
  service.commands["runtime_version"] = bridge::sync([runtime_version](const bridge::json&) {
    return bridge::CommandResult::ok(runtime_version);
  });
  return service;
}

}  // namespace velmora::services
