// The `window` service: the window operations the page may ask for, and the drag-region script.
#pragma once

#include <functional>

#include "bridge/service_registry.h"
#include "platform/window_controls.h"

namespace velmora::services {

// `find` gives the window of a label, or nullptr (none yet, or an unknown label).
bridge::Service window_service(std::function<platform::WindowControls*(std::string_view label)> find);

}  // namespace velmora::services
