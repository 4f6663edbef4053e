// The program's own commands, answered without a service prefix or permission test:
// read_json, write_json and update_rich_presence.
#pragma once

#include <string>

#include "bridge/command.h"
#include "services/discord/presence_client.h"
#include "services/store/json_store.h"

namespace velmora::app {

struct OwnCommandDeps {
  const store::JsonStore& store;
  discord::DiscordRPC& presence;
  std::string presence_large_text;
};

bridge::HandlerTable own_commands(OwnCommandDeps deps);

}  // namespace velmora::app
