// The seven services the program registers itself, in their fixed order.
#pragma once

#include "bridge/service_registry.h"

namespace velmora::app {

void register_program_services(bridge::ServiceRegistry& registry);

}  // namespace velmora::app
