/*
 * Turns one page call into either a handler run or a refusal text. `receive` has `route` pick the
 * handler from the key and the name, then converts the arguments and passes the `Respond` on to
 * the handler. The permission set, the services and the own-command table are held by reference,
 * so they must outlive the dispatcher.
 */
#include "bridge/dispatcher.h"

#include <utility>

namespace velmora::bridge {

std::string arguments_too_large(std::string_view command) {
  return "arguments of command " + std::string(command) + " exceed what the page bridge takes";
}

Dispatcher::Dispatcher(std::string page_key, const PermissionSet& permissions, const ServiceRegistry& services,
                       const HandlerTable& own_commands)
    : page_key_(std::move(page_key)), permissions_(permissions), services_(services), own_commands_(own_commands) {}

bool Dispatcher::from_own_page(const Caller& caller) const {
  return caller.origin == permissions_.origin() && caller.window == permissions_.window_label();
}

bool Dispatcher::admits(const Caller& caller, std::string_view key) const {
  return from_own_page(caller) && key == page_key_;
}

void Dispatcher::receive(const Caller& caller, const IncomingCall& call, Respond respond) const {
  auto handler = route(caller, call.key, call.command);
  if (!handler) return respond(handler.failure());
  auto args = call.read_args(ValueBounds{});
  if (!args) return respond(Failure{arguments_too_large(call.command)});
  (**handler)(*args, std::move(respond));
}

Result<const Handler*> Dispatcher::route(const Caller& caller, std::string_view key, const std::string& name) const {
  // Only pages of our own origin in the main window carry the key; anything else is refused
  // whatever the command.
  if (!from_own_page(caller)) return Failure{not_allowed(name)};
  // Origin and window have passed by now, so only a wrong key can fail here.
  if (!admits(caller, key)) return Failure{"Invalid invoke key for command " + name};

  constexpr std::string_view kPluginPrefix = "plugin:";
  if (name.starts_with(kPluginPrefix)) {
    if (!permissions_.allows(name, caller.window, caller.origin)) return Failure{not_allowed(name)};
    std::string_view rest = std::string_view(name).substr(kPluginPrefix.size());
    const auto bar = rest.find('|');
    // For "plugin:event|listen", `rest` is "event|listen" and `bar` is 5, giving service "event"
    // and command "listen". Without a bar the service stays null and the return below comes before
    // `bar + 1` is used.
    const Service* service = bar == std::string_view::npos ? nullptr : services_.find(rest.substr(0, bar));
    if (!service) return Failure{not_found(name)};
    auto handler = service->commands.find(rest.substr(bar + 1));
    if (handler == service->commands.end()) return Failure{not_found(name)};
    return &handler->second;
  }

  // The granted set is consulted for prefixed names only; these need just the gate.
  auto own = own_commands_.find(name);
  if (own == own_commands_.end()) return Failure{not_found(name)};
  return &own->second;
}

}  // namespace velmora::bridge
