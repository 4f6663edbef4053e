// The Discord presence client as the host's commands use it, and one connection attempt.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "platform/local_socket.h"
#include "services/discord/ipc_frames.h"

namespace velmora::discord {

class PresenceClient {
 public:
  virtual ~PresenceClient() = default;
  // Sends the activity.
  virtual Result<void> set_activity(const Activity& activity) = 0;
};

// The managed state `DiscordRPC`: the lock and the presence client, or none.
struct DiscordRPC {
  std::mutex lock;
  std::unique_ptr<PresenceClient> client;
};

// What the connection attempt and the client need from the system.
struct IpcDeps {
  std::vector<std::filesystem::path> endpoints;  // tried in order; the first that answers is used
  std::function<Result<std::unique_ptr<platform::LocalStream>>(const std::filesystem::path&)> connect;
  std::function<std::int64_t()> process_id;
  std::function<std::array<unsigned char, 16>()> random_bytes;  // from the system's secure source
  // A Discord that takes the connection but never answers the handshake is given up after
  // `handshake_bound`; a write it does not take within `write_bound` fails.
  std::chrono::milliseconds handshake_bound{2000};
  std::chrono::milliseconds write_bound{1000};
};

// The system's own: Discord's endpoints, Unix sockets, this process, libsodium's random bytes.
IpcDeps system_ipc_deps();

// One connection attempt: the first endpoint that accepts, the handshake for `client_id`, and
// one answer frame of well-formed JSON (whatever it says). Fails with the reason. The client
// it gives stays broken after its first failed write; `PresenceLink` replaces it then.
Result<std::unique_ptr<PresenceClient>> connect_once(std::string_view client_id, IpcDeps deps);

}  // namespace velmora::discord
