/*
 * Keeps services in the order they were added, finds them by name and runs their hooks in that
 * order.
 */
#include "bridge/service_registry.h"

#include <algorithm>

namespace velmora::bridge {

// A service of the same name is replaced and moves to the end. Adding can invalidate pointers that
// `find` returned.
void ServiceRegistry::add(Service service) {
  std::erase_if(services_, [&](const Service& s) { return s.name == service.name; });
  services_.push_back(std::move(service));
}

const Service* ServiceRegistry::find(std::string_view name) const {
  auto it = std::find_if(services_.begin(), services_.end(), [&](const Service& s) { return s.name == name; });
  return it == services_.end() ? nullptr : &*it;
}

// The first failure ends the run, so later services stay unstarted.
Result<void> ServiceRegistry::run_start_hooks() const {
  for (const auto& service : services_) {
    if (!service.start_hook) continue;
    if (auto started = service.start_hook(); !started) return Failure{service.name + ": " + started.error()};
  }
  return ok();
}

void ServiceRegistry::release_page() const {
  for (const auto& service : services_) {
    if (service.page_gone) service.page_gone();
  }
}

}  // namespace velmora::bridge
