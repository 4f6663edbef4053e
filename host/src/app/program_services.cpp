#include "app/program_services.h"

namespace velmora::app {

void register_program_services(bridge::ServiceRegistry& registry) {
  // The order is the order in which their start hooks run.
  registry.add(bridge::unavailable_service("os", {"exe_extension", "family", "locale", "os_type", "platform", "version"}));
  registry.add(bridge::unavailable_service("websocket", {"connect", "send"}));
  registry.add(bridge::unavailable_service("process", {"exit", "restart"}));
  registry.add(bridge::unavailable_service("updater", {"check", "download", "install", "download_and_install"}));
  registry.add(bridge::unavailable_service("opener", {"open_url", "open_path", "reveal_item_in_dir"}));
  registry.add(bridge::unavailable_service("deep-link", {"get_current"}));
  registry.add(bridge::unavailable_service("single-instance", {}));
}

}  // namespace velmora::app
