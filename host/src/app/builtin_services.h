// The host's built-in services, set up before the start hooks run: host events, window
// operations, the application's version, the page's numbered resources and the desktop's
// media controls.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/events.h"
#include "bridge/resources.h"
#include "bridge/service_registry.h"
#include "platform/media_controls.h"
#include "platform/window_controls.h"

namespace velmora::app {

struct BuiltinServiceDeps {
  bridge::EventBus& events;
  bridge::ResourceTable& resources;
  std::string window_label;  // the page's own window
  std::function<platform::WindowControls*(std::string_view label)> find_window;
  std::string version;                                       // the application's
  std::string runtime_version;                               // the web engine's
  std::function<platform::MediaControls*()> media_controls;  // nullptr while there are none
};

void register_builtin_services(bridge::ServiceRegistry& registry, const BuiltinServiceDeps& deps);

}  // namespace velmora::app
