// Routes a page's command call: key and origin check, permission test, then the service
// or the program's own command router.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"
#include "bridge/permissions.h"
#include "bridge/service_registry.h"

namespace velmora::bridge {

// Where a call comes from, as the platform layer saw it.
struct Caller {
  std::string window;  // label of the window whose page sent it
  std::string origin;  // origin of the page's top document, e.g. "velmora://localhost"
};

// A call as the page bridge script posts it.
struct CallMessage {
  std::string key;
  std::string command;
  json args;
};

// Reads the bridge script's message; nullopt when it is not one.
std::optional<CallMessage> parse_call_message(const json& message);

class Dispatcher {
 public:
  Dispatcher(std::string page_key, const PermissionSet& permissions, const ServiceRegistry& services,
             const HandlerTable& own_commands);

  void dispatch(const Caller& caller, const CallMessage& call, Respond respond) const;

 private:
  std::string page_key_;
  const PermissionSet& permissions_;
  const ServiceRegistry& services_;
  const HandlerTable& own_commands_;
  std::string own_origin_;
};

}  // namespace velmora::bridge
