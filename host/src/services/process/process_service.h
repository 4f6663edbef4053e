// The `process` service: ending and restarting the program. The permission set grants
// neither command to any page, so the dispatcher refuses every call before it gets here.
#pragma once

#include <functional>

#include "bridge/service_registry.h"

namespace velmora::services {

struct ProcessControl {
  std::function<void()> before_exit;          // the pre-exit clean-up
  std::function<void(int code)> exit;         // does not return
  std::function<Result<void>()> start_again;  // another run of the program
};

bridge::Service process_service(ProcessControl control);

}  // namespace velmora::services
