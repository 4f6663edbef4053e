// Routes a page's command call: the gate (our own page, this run's key), the permission
// test, then the service or the program's own command router.
#pragma once

#include <cstddef>
#include <functional>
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

// How much of a page's value the host converts for one call's arguments. A call beyond
// these is refused before its handler runs, and the conversion stops at the first excess,
// so a hostile value (a sparse array with a length of billions) costs the host nothing.
struct ValueBounds {
  std::size_t depth = 64;                 // nesting of arrays and objects
  std::size_t items = 16 * 1024 * 1024;   // array elements and object members together
  std::size_t bytes = 512 * 1024 * 1024;  // text of strings and member names together
};

// "arguments of command {} exceed what the page bridge takes"
std::string arguments_too_large(std::string_view command);

// A call as it arrived, before its arguments are converted: the gate and the route are
// decided on the key and the name alone.
struct IncomingCall {
  std::string key;
  std::string command;
  // Converts the arguments within `bounds`; nullopt when they exceed them or are no JSON.
  std::function<std::optional<json>(const ValueBounds& bounds)> read_args;
};

class Dispatcher {
 public:
  // The permission set names the one window and origin whose pages may call anything.
  Dispatcher(std::string page_key, const PermissionSet& permissions, const ServiceRegistry& services,
             const HandlerTable& own_commands);

  // Whether a message comes from our own page in the main window and carries this run's
  // key: the gate of every message from a page, commands and the cookie layer's alike.
  bool admits(const Caller& caller, std::string_view key) const;
  // This run's key, which the page bridge of our own pages carries.
  const std::string& page_key() const { return page_key_; }

  // Answers a call of the page bridge, converting its arguments only once it has passed the
  // gate and names a command that may run.
  void receive(const Caller& caller, const IncomingCall& call, Respond respond) const;

 private:
  bool from_own_page(const Caller& caller) const;
  // The handler that answers `command` for this caller and key, or the refusal text.
  Result<const Handler*> route(const Caller& caller, std::string_view key, const std::string& command) const;

  std::string page_key_;
  const PermissionSet& permissions_;
  const ServiceRegistry& services_;
  const HandlerTable& own_commands_;
};

}  // namespace velmora::bridge
