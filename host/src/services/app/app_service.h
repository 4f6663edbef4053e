// The `app` service: the application's version and the host runtime's version.
#pragma once

#include <string>

#include "bridge/service_registry.h"

namespace velmora::services {

bridge::Service app_service(std::string version, std::string runtime_version);

}  // namespace velmora::services
