#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace velmora::platform {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<void> write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure{describe_os_error(errno)};
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return ok();
}

std::string describe_os_error(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view data) {
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  Descriptor file{::mkstemp(temp.data())};
  if (file.fd < 0) return Failure{describe_os_error(errno)};
  Result<void> written = write_all(file.fd, data);
  if (written && ::fsync(file.fd) != 0) written = Failure{describe_os_error(errno)};
  // Closed on every path: a failed write must not leak the descriptor.
  if (::close(std::exchange(file.fd, -1)) != 0 && written) written = Failure{describe_os_error(errno)};
  if (written && ::rename(temp.c_str(), path.c_str()) != 0) written = Failure{describe_os_error(errno)};
  if (!written) {
    ::unlink(temp.c_str());
    return written;
  }
  // Make the rename itself durable.
  Descriptor folder{::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) ::fsync(folder.fd);
  return ok();
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return Failure{describe_os_error(errno)};
  std::string bytes;
  struct stat info {};
  if (::fstat(file.fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return Failure{describe_os_error(errno)};
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

}  // namespace velmora::platform
