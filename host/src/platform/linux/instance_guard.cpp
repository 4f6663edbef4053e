// The single-instance guard on Linux: a lock file held with flock and a Unix socket that
// the first instance listens on, both in the user's runtime folder. Only processes of the
// same user are heard.
#include "platform/instance_guard.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace velmora::platform {

namespace {

constexpr size_t kMaxHandover = 1 << 20;
constexpr int kAckTimeoutMs = 30000;

struct Guard {
  int lock_fd = -1;
  int listen_fd = -1;
  guint listen_source = 0;
  std::string socket_path;
  HandoverHandler on_handover;
};
Guard guard;

struct Connection {
  int fd;
  std::string bytes;
};

std::filesystem::path runtime_folder() { return std::filesystem::path(g_get_user_runtime_dir()); }
std::string lock_path(std::string_view name) { return (runtime_folder() / (std::string(name) + "-sim.lock")).string(); }
std::string socket_path(std::string_view name) { return (runtime_folder() / (std::string(name) + "-sic.sock")).string(); }

std::optional<sockaddr_un> address_of(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool same_user(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void finish(Connection* connection) {
  const auto& bytes = connection->bytes;
  if (bytes.size() >= 4) {
    std::uint32_t marker = 0;
    for (int i = 3; i >= 0; --i) marker = (marker << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    guard.on_handover(marker, bytes.substr(4));
  }
  const char ack = 1;  // sent after the handler ran: the later start waits for it
  write_all(connection->fd, &ack, 1);
  ::close(connection->fd);
  delete connection;
}

gboolean on_readable(gint fd, GIOCondition, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      connection->bytes.append(buffer, static_cast<size_t>(n));
      if (connection->bytes.size() > kMaxHandover) break;  // not a hand-over: drop it
      // The message ends at its NUL (after the 4-byte marker).
      if (connection->bytes.size() > 4 && connection->bytes.find('\0', 4) != std::string::npos) {
        finish(connection);
        return G_SOURCE_REMOVE;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    if (n == 0) {  // the sender finished without a NUL: take what came
      finish(connection);
      return G_SOURCE_REMOVE;
    }
    break;
  }
  ::close(connection->fd);
  delete connection;
  return G_SOURCE_REMOVE;
}

gboolean on_connection(gint fd, GIOCondition, gpointer) {
  const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) return G_SOURCE_CONTINUE;
  if (!same_user(client)) {
    ::close(client);
    return G_SOURCE_CONTINUE;
  }
  g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable,
                new Connection{client, {}});
  return G_SOURCE_CONTINUE;
}

bool listen_for_handovers(const std::string& path) {
  auto address = address_of(path);
  if (!address) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ::unlink(path.c_str());  // left by an instance that ended without cleaning up; we hold the lock
  if (::bind(fd, reinterpret_cast<sockaddr*>(&*address), sizeof *address) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  guard.listen_fd = fd;
  guard.socket_path = path;
  guard.listen_source = g_unix_fd_add(fd, G_IO_IN, on_connection, nullptr);
  return true;
}

}  // namespace

bool hand_over(std::string_view name, std::uint32_t marker, std::string_view message) {
  auto address = address_of(socket_path(name));
  if (!address) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool handled = false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&*address), sizeof *address) == 0 && same_user(fd)) {
    std::string frame(4, '\0');
    for (int i = 0; i < 4; ++i) frame[static_cast<size_t>(i)] = static_cast<char>((marker >> (8 * i)) & 0xFF);
    frame.append(message);
    if (write_all(fd, frame.data(), frame.size())) {
      ::shutdown(fd, SHUT_WR);
      pollfd wait{fd, POLLIN, 0};
      char ack = 0;
      handled = ::poll(&wait, 1, kAckTimeoutMs) == 1 && ::read(fd, &ack, 1) == 1;
    }
  }
  ::close(fd);
  return handled;
}

InstanceRole start_instance_guard(std::string_view name, std::uint32_t marker, std::string_view message,
                                  HandoverHandler on_handover) {
  std::error_code ec;
  std::filesystem::create_directories(runtime_folder(), ec);
  const int lock_fd = ::open(lock_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return InstanceRole::Alone;  // no guard possible: the process goes on
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock_fd);
    return hand_over(name, marker, message) ? InstanceRole::HandedOver : InstanceRole::Alone;
  }
  guard.lock_fd = lock_fd;
  guard.on_handover = std::move(on_handover);
  listen_for_handovers(socket_path(name));
  return InstanceRole::First;
}

void stop_instance_guard() {
  if (guard.listen_source) g_source_remove(guard.listen_source);
  if (guard.listen_fd >= 0) {
    ::close(guard.listen_fd);
    ::unlink(guard.socket_path.c_str());
  }
  if (guard.lock_fd >= 0) ::close(guard.lock_fd);  // releases the lock
  guard = Guard{};
}

}  // namespace velmora::platform
