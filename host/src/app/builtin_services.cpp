/*
 * Fills the registry with the host's built-in services, wrapping the caller's event bus and
 * resource table directly and getting the others from factories.
 */
#include "app/builtin_services.h"

#include "services/app/app_service.h"
#include "services/media/media_controls_service.h"
#include "services/window/window_service.h"

namespace velmora::app {

void register_builtin_services(bridge::ServiceRegistry& registry, const BuiltinServiceDeps& deps) {
  // Listeners and resources belong to the page that made them.
  bridge::EventBus& events = deps.events;
  // The closure refers to the caller's bus, not to `deps`, which may be a temporary, so the bus
  // must outlive the closure.
  registry.add({"event", events.commands(), {}, {}, [&events] { events.forget_listeners(); }});
  registry.add(services::window_service(deps.window_label, deps.find_window));
  registry.add(services::app_service(deps.version, deps.runtime_version));
  bridge::ResourceTable& resources = deps.resources;
  registry.add({"resources", resources.commands(), {}, {}, [&resources] { resources.clear(); }});
  registry.add(services::media_controls_service(deps.media_controls));
}

}  // namespace velmora::app
