// The `single-instance` service: its start hook makes a later start hand its command line
// to the running instance and end.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/service_registry.h"
#include "services/deeplink/link_service.h"

namespace velmora::single_instance {

struct Deps {
  std::string identifier;                  // the base of the lock's and the hand-over channel's names
  std::vector<std::string> own_arguments;  // program path first
  std::shared_ptr<deeplink::LinkService> links;
  std::function<void()> end_after_handover;  // pre-exit clean-up, then exit code 0
};

bridge::Service single_instance_service(Deps deps);

// What the running instance does with a hand-over's bytes.
void on_second_instance(deeplink::LinkService& links, const std::vector<std::string>& arguments);

}  // namespace velmora::single_instance
