#include "app/own_commands.h"

#include "bridge/args.h"

namespace velmora::app {

using bridge::CommandResult;
using bridge::json;

namespace {

constexpr std::string_view kNoPresenceClient = "Discord RPC client is not initialized";

}  // namespace

bridge::HandlerTable own_commands(OwnCommandDeps deps) {
  bridge::HandlerTable table = deps.store.commands();

  table["update_rich_presence"] = bridge::sync([deps](const json& args) {
    constexpr std::string_view cmd = "update_rich_presence";
    auto details = bridge::string_arg(args, cmd, "details");
    if (!details) return CommandResult::fail(details.refusal());
    auto state = bridge::string_arg(args, cmd, "stateText");
    if (!state) return CommandResult::fail(state.refusal());
    auto large_image = bridge::string_arg(args, cmd, "largeImage");
    if (!large_image) return CommandResult::fail(large_image.refusal());

    std::lock_guard guard(deps.presence.lock);
    if (!deps.presence.client) return CommandResult::fail(std::string(kNoPresenceClient));
    auto failure = deps.presence.client->set_activity({*details, *state, *large_image, deps.presence_large_text});
    return failure ? CommandResult::fail(*failure) : CommandResult::ok();
  });

  return table;
}

}  // namespace velmora::app
