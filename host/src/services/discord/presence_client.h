// The Discord presence client as the host's commands use it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::discord {

struct Activity {
  std::string details;
  std::string state;
  std::string large_image;
  std::string large_text;
};

class PresenceClient {
 public:
  virtual ~PresenceClient() = default;
  // Sends the activity.
  virtual Result<void> set_activity(const Activity& activity) = 0;
};

// The managed state `DiscordRPC`: the lock and the client found at start, or none.
struct DiscordRPC {
  std::mutex lock;
  std::unique_ptr<PresenceClient> client;
};

// The one connection attempt made at start. The IPC client is not part of this build
// yet, so no client is ever found and presence updates report that.
std::unique_ptr<PresenceClient> connect_once(std::string_view client_id);

}  // namespace velmora::discord
