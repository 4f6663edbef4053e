// The host's services: named groups of "plugin:<service>|<command>" handlers with an
// optional start hook and page scripts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"

namespace velmora::bridge {

// A start hook: success to go on, or the reason start-up must stop.
using StartHook = std::function<Result<void>()>;
// Lets go of what a service holds for a page that has unloaded (its connections, listeners,
// resources); the page that replaces it starts with nothing.
using PageGoneHook = std::function<void()>;

struct Service {
  std::string name;
  HandlerTable commands;
  StartHook start_hook;                   // may be empty
  std::vector<std::string> page_scripts;  // injected into every page of the origin before its scripts
  PageGoneHook page_gone;                 // may be empty
};

class ServiceRegistry {
 public:
  // Registering a name that exists removes the earlier service and appends the new one.
  void add(Service service);
  const Service* find(std::string_view name) const;
  const std::vector<Service>& services() const { return services_; }
  // Runs the start hooks in registration order; the first failure stops and is returned.
  Result<void> run_start_hooks() const;
  // The page has unloaded: every service lets go of what it held for it.
  void release_page() const;

 private:
  std::vector<Service> services_;
};

}  // namespace velmora::bridge
