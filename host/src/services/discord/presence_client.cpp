#include "services/discord/presence_client.h"

namespace velmora::discord {

std::unique_ptr<PresenceClient> connect_once(std::string_view /*client_id*/) { return nullptr; }

}  // namespace velmora::discord
