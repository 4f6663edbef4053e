// A connected local stream socket (a Unix socket on Linux, a named pipe on Windows), with
// every wait bounded so that a peer that stops answering cannot hold the caller.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velmora::platform {

class LocalStream {
 public:
  virtual ~LocalStream() = default;
  // Writes all of `bytes`, giving up with a failure once `bound` has passed.
  virtual Result<void> write_all(std::string_view bytes, std::chrono::milliseconds bound) = 0;
  // Reads exactly `size` bytes; the peer ending first, an error or `bound` passing fails.
  virtual Result<std::string> read_exact(std::size_t size, std::chrono::milliseconds bound) = 0;
  // Discards whatever the peer has sent and nobody will read, without waiting.
  virtual void drain() = 0;
};

// Connects to the socket at `path`; a failure when nothing listens there.
Result<std::unique_ptr<LocalStream>> connect_local(const std::filesystem::path& path);

// The places where the Discord client listens, in the order to try them: discord-ipc-0 to
// discord-ipc-9, each in the user's runtime folder and its Flatpak and Snap sub-folders.
std::vector<std::filesystem::path> discord_ipc_endpoints();

}  // namespace velmora::platform
