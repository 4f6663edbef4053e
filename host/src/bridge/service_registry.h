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

struct Service {
  std::string name;
  HandlerTable commands;
  StartHook start_hook;                   // may be empty
  std::vector<std::string> page_scripts;  // injected into every page of the origin before its scripts
};

class ServiceRegistry {
 public:
  // Registering a name that exists removes the earlier service and appends the new one.
  void add(Service service);
  const Service* find(std::string_view name) const;
  const std::vector<Service>& services() const { return services_; }
  // Runs the start hooks in registration order; the first failure stops and is returned.
  Result<void> run_start_hooks() const;

 private:
  std::vector<Service> services_;
};

// A service a later build fills in: its commands exist and refuse clearly.
Service unavailable_service(std::string name, const std::vector<std::string>& commands);

}  // namespace velmora::bridge
