#include "services/websocket/websocket_service.h"

#include "bridge/args.h"
#include "bridge/channel.h"

namespace velmora::services {

using bridge::CommandResult;
using bridge::json;

bridge::Service websocket_service(std::shared_ptr<websocket::SocketHub> hub) {
  bridge::Service service{"websocket", {}, {}, {}};

  service.commands["connect"] = [hub](const json& args, bridge::Respond respond) {
    constexpr std::string_view kCommand = "connect";
    auto url = bridge::string_arg(args, kCommand, "url");
    if (!url) return respond(CommandResult::fail(url.refusal()));
    auto channel = bridge::channel_arg(args, kCommand, "onMessage");
    if (!channel) return respond(CommandResult::fail(channel.refusal()));
    auto options = websocket::socket_options_arg(args, kCommand);
    if (!options) return respond(CommandResult::fail(options.refusal()));
    hub->connect(*url, *channel, *options, std::move(respond));
  };

  service.commands["send"] = [hub](const json& args, bridge::Respond respond) {
    constexpr std::string_view kCommand = "send";
    auto id = bridge::u32_arg(args, kCommand, "id");
    if (!id) return respond(CommandResult::fail(id.refusal()));
    auto message = websocket::socket_message_arg(args, kCommand);
    if (!message) return respond(CommandResult::fail(message.refusal()));
    hub->send(*id, *message, std::move(respond));
  };
  return service;
}

}  // namespace velmora::services
