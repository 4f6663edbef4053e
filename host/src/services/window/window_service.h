// The `window` service: the window operations the page may ask for, and the drag-region script.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/service_registry.h"
#include "platform/window_controls.h"

namespace velmora::services {

// `find` gives the window of a label, or nullptr (none yet, or an unknown label). A call
// without a label (the drag-region script's) means `own_label`, the page's own window.
bridge::Service window_service(std::string own_label,
                               std::function<platform::WindowControls*(std::string_view label)> find);

}  // namespace velmora::services
