/*
 * Gives the page two socket commands and passes both to one shared hub, along with the `Respond`
 * through which a call is answered. The lambdas hold shares of the hub, so it lives at least as
 * long as they do.
 */
#include "services/websocket/websocket_service.h"

#include "bridge/binder.h"
#include "bridge/channel.h"

namespace velmora::services {

using websocket::OutgoingFrame;
using websocket::SocketOptions;

bridge::Service websocket_service(std::shared_ptr<websocket::SocketHub> hub) {
  bridge::Service service{"websocket", {}, {}, {}, [hub] { hub->release_page(); }};
  // The binder fills the lambda's parameters from these keys in order; `respond` has no key.
  bridge::add_command(
      service.commands, "connect", {"url", "onMessage", "config"},
      [hub](const std::string& url, bridge::ChannelId channel, SocketOptions options, bridge::Respond respond) {
        hub->connect(url, channel.callback, std::move(options), std::move(respond));
      });
  bridge::add_command(service.commands, "send", {"id", "message"},
                      [hub](std::uint32_t id, OutgoingFrame message, bridge::Respond respond) {
                        hub->send(id, std::move(message), std::move(respond));
                      });
  return service;
}

}  // namespace velmora::services
