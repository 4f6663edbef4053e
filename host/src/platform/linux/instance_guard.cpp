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
#include <list>
#include <optional>

#include "platform/files.h"

namespace velmora::platform {

namespace {

constexpr size_t kMaxHandover = 1 << 20;
constexpr int kAckTimeoutMs = 30000;
// A later start writes its whole message at once; a connection that has not finished by
// then is not one, and goes.
constexpr guint kReadBoundMs = 2000;
// Hand-overs being read at the same time; more are closed at once, so that a flood of
// connections cannot use up the program's descriptors.
constexpr std::size_t kMaxPendingConnections = 64;

std::filesystem::path runtime_folder() { return std::filesystem::path(g_get_user_runtime_dir()); }
std::string lock_path(std::string_view name) { return (runtime_folder() / (std::string(name) + "-sim.lock")).string(); }
std::string socket_path(std::string_view name) {
  return (runtime_folder() / (std::string(name) + "-sic.sock")).string();
}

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

class UnixInstanceGuard final : public InstanceGuard {
 public:
  UnixInstanceGuard(int lock_fd, HandoverHandler on_handover)
      : lock_fd_(lock_fd), on_handover_(std::move(on_handover)) {}
  UnixInstanceGuard(const UnixInstanceGuard&) = delete;
  UnixInstanceGuard& operator=(const UnixInstanceGuard&) = delete;

  ~UnixInstanceGuard() override {
    while (!connections_.empty()) drop(&connections_.front());
    if (listen_source_) g_source_remove(listen_source_);
    if (listen_fd_ >= 0) {
      ::close(listen_fd_);
      ::unlink(socket_path_.c_str());
    }
    ::close(lock_fd_);  // releases the lock
  }

  bool listen(const std::string& path) {
    auto address = address_of(path);
    if (!address) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ::unlink(path.c_str());  // left by an instance that ended without cleaning up; we hold the lock
    if (::bind(fd, reinterpret_cast<sockaddr*>(&*address), sizeof *address) != 0 || ::listen(fd, 8) != 0) {
      ::close(fd);
      return false;
    }
    listen_fd_ = fd;
    socket_path_ = path;
    listen_source_ = g_unix_fd_add(fd, G_IO_IN, &UnixInstanceGuard::on_connection, this);
    return true;
  }

 private:
  // One hand-over being received.
  struct Connection {
    UnixInstanceGuard* owner;
    int fd;
    guint source = 0;
    guint deadline = 0;
    std::string bytes;
  };
  // Takes every connection that is waiting.
  static gboolean on_connection(gint fd, GIOCondition, gpointer self_ptr) {
    auto* self = static_cast<UnixInstanceGuard*>(self_ptr);
    for (;;) {
      const int client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (client < 0) return G_SOURCE_CONTINUE;
      if (!same_user(client) || self->connections_.size() >= kMaxPendingConnections) {
        ::close(client);
        continue;
      }
      Connection& connection = self->connections_.emplace_back(Connection{self, client, 0, 0, {}});
      connection.source = g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                        &UnixInstanceGuard::on_readable, &connection);
      connection.deadline = g_timeout_add(kReadBoundMs, &UnixInstanceGuard::on_deadline, &connection);
    }
  }

  static gboolean on_deadline(gpointer connection_ptr) {
    auto* connection = static_cast<Connection*>(connection_ptr);
    connection->deadline = 0;  // this source ends by returning G_SOURCE_REMOVE
    connection->owner->drop(connection);
    return G_SOURCE_REMOVE;
  }

  static gboolean on_readable(gint fd, GIOCondition, gpointer connection_ptr) {
    auto* connection = static_cast<Connection*>(connection_ptr);
    UnixInstanceGuard* self = connection->owner;
    const auto done = [connection] {
      connection->source = 0;  // this source ends by returning G_SOURCE_REMOVE
      return G_SOURCE_REMOVE;
    };
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        connection->bytes.append(buffer, static_cast<size_t>(n));
        if (connection->bytes.size() > kMaxHandover) break;  // not a hand-over: drop it
        // The message ends at its NUL (after the 4-byte marker).
        if (connection->bytes.size() > 4 && connection->bytes.find('\0', 4) != std::string::npos) {
          const gboolean result = done();
          self->finish(connection);
          return result;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
      if (n == 0) {  // the sender finished without a NUL: take what came
        const gboolean result = done();
        self->finish(connection);
        return result;
      }
      break;
    }
    const gboolean result = done();
    self->drop(connection);
    return result;
  }

  void finish(Connection* connection) {
    const auto& bytes = connection->bytes;
    if (bytes.size() >= 4) {
      std::uint32_t marker = 0;
      for (int i = 3; i >= 0; --i) marker = (marker << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
      on_handover_(marker, bytes.substr(4));
    }
    // Sent after the handler ran: the later start waits for it. A peer that is gone is no
    // concern of ours, and must not end this process with SIGPIPE.
    (void)::send(connection->fd, "\1", 1, MSG_NOSIGNAL);
    drop(connection);
  }

  // Closes a connection and removes its watches (a watch that is ending itself has set its
  // id to 0 first).
  void drop(Connection* connection) {
    if (connection->source) g_source_remove(connection->source);
    if (connection->deadline) g_source_remove(connection->deadline);
    ::close(connection->fd);
    connections_.remove_if([connection](const Connection& c) { return &c == connection; });
  }

  int lock_fd_;
  HandoverHandler on_handover_;
  int listen_fd_ = -1;
  guint listen_source_ = 0;
  std::string socket_path_;
  std::list<Connection> connections_;  // a list: the watches hold pointers to its elements
};

}  // namespace

bool handover_over_local_socket() { return true; }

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
    // MSG_NOSIGNAL: a first instance that closes on us must not end this start by SIGPIPE;
    // it then runs as a full instance.
    std::string_view rest(frame);
    while (!rest.empty()) {
      const ssize_t sent = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) break;
      rest.remove_prefix(static_cast<size_t>(sent));
    }
    if (rest.empty()) {
      ::shutdown(fd, SHUT_WR);
      pollfd wait{fd, POLLIN, 0};
      char ack = 0;
      handled = ::poll(&wait, 1, kAckTimeoutMs) == 1 && ::read(fd, &ack, 1) == 1;
    }
  }
  ::close(fd);
  return handled;
}

InstanceStart start_instance_guard(std::string_view name, std::uint32_t marker, std::string_view message,
                                   HandoverHandler on_handover) {
  std::error_code ec;
  std::filesystem::create_directories(runtime_folder(), ec);
  const int lock_fd = ::open(lock_path(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return {InstanceRole::Alone, nullptr};  // no guard possible: the process goes on
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock_fd);
    return {hand_over(name, marker, message) ? InstanceRole::HandedOver : InstanceRole::Alone, nullptr};
  }
  auto guard = std::make_unique<UnixInstanceGuard>(lock_fd, std::move(on_handover));
  guard->listen(socket_path(name));
  return {InstanceRole::First, std::move(guard)};
}

}  // namespace velmora::platform
