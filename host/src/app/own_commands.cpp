/*
 * Extends the store's command table with a presence update.
 */
#include "app/own_commands.h"

#include "bridge/binder.h"

namespace velmora::app {

namespace {

constexpr std::string_view kNoPresenceClient = "Discord RPC client is not initialized";

}  // namespace

bridge::HandlerTable own_commands(OwnCommandDeps deps) {
  bridge::HandlerTable table = deps.store.commands();
  // The handler copies `deps`, but the presence in it is a reference, so that object must outlive
  // the table.
  bridge::add_command(
      table, "update_rich_presence", {"details", "stateText", "largeImage"},
      [deps](const std::string& details, const std::string& state, const std::string& large_image) -> Result<void> {
        // Held across the null test and the call, so the client tested is the one used.
        std::lock_guard guard(deps.presence.lock);
        if (!deps.presence.client) return Failure{std::string(kNoPresenceClient)};
        return deps.presence.client->set_activity({details, state, large_image, deps.presence_large_text});
      });
  return table;
}

}  // namespace velmora::app
