// Unix stream sockets with bounded waits: every socket is non-blocking, and each wait is a
// poll for the time that is left.
#include "platform/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/files.h"

namespace velmora::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or `deadline` passes; a failure in the second case.
Result<void> wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Failure{describe_os_error(ETIMEDOUT)};
    pollfd watch{fd, events, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left));
    if (ready > 0) return ok();
    if (ready < 0 && errno != EINTR) return Failure{describe_os_error(errno)};
  }
}

class UnixStream final : public LocalStream {
 public:
  explicit UnixStream(int fd) : fd_(fd) {}
  UnixStream(const UnixStream&) = delete;
  UnixStream& operator=(const UnixStream&) = delete;
  ~UnixStream() override { ::close(fd_); }

  Result<void> write_all(std::string_view bytes, std::chrono::milliseconds bound) override {
    const auto deadline = Clock::now() + bound;
    while (!bytes.empty()) {
      // MSG_NOSIGNAL: a peer that has gone gives EPIPE, not a signal that ends the process.
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent >= 0) {
        bytes.remove_prefix(static_cast<std::size_t>(sent));
        continue;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure{describe_os_error(errno)};
      if (auto ready = wait_for(fd_, POLLOUT, deadline); !ready) return ready;
    }
    return ok();
  }

  Result<std::string> read_exact(std::size_t size, std::chrono::milliseconds bound) override {
    const auto deadline = Clock::now() + bound;
    std::string bytes(size, '\0');
    std::size_t have = 0;
    while (have < size) {
      const ssize_t got = ::recv(fd_, bytes.data() + have, size - have, 0);
      if (got > 0) {
        have += static_cast<std::size_t>(got);
        continue;
      }
      if (got == 0) return Failure{"the peer closed the connection"};
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Failure{describe_os_error(errno)};
      if (auto ready = wait_for(fd_, POLLIN, deadline); !ready) return ready.failure();
    }
    return bytes;
  }

  void drain() override {
    char sink[4096];
    for (;;) {
      const ssize_t got = ::recv(fd_, sink, sizeof sink, 0);
      if (got > 0 || (got < 0 && errno == EINTR)) continue;
      return;  // nothing more now, the peer ended, or an error the next write will report
    }
  }

 private:
  int fd_;
};

}  // namespace

Result<std::unique_ptr<LocalStream>> connect_local(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return Failure{describe_os_error(ENAMETOOLONG)};
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  // Non-blocking from the start: a listener whose queue is full answers EAGAIN at once
  // instead of holding the caller.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Failure{describe_os_error(errno)};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    return Failure{describe_os_error(error)};
  }
  return std::unique_ptr<LocalStream>(std::make_unique<UnixStream>(fd));
}

std::vector<std::filesystem::path> discord_ipc_endpoints() {
  // Discord's own search: the first of these variables that is set names the folder.
  std::filesystem::path base = "/tmp";
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "TMP", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      base = value;
      break;
    }
  }
  std::vector<std::filesystem::path> endpoints;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "discord-ipc-" + std::to_string(i);
    endpoints.push_back(base / name);
    endpoints.push_back(base / "app/com.discordapp.Discord" / name);  // Flatpak
    endpoints.push_back(base / "snap.discord" / name);                // Snap
  }
  return endpoints;
}

}  // namespace velmora::platform
