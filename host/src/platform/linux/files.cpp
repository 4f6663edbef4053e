#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::platform {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::optional<std::string> write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return describe_os_error(errno);
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return std::nullopt;
}

}  // namespace

std::string describe_os_error(int code) {
  return std::string(std::strerror(code)) + " (os error " + std::to_string(code) + ")";
}

std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view data) {
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  Descriptor file{::mkstemp(temp.data())};
  if (file.fd < 0) return describe_os_error(errno);
  auto failure = write_all(file.fd, data);
  if (!failure && ::fsync(file.fd) != 0) failure = describe_os_error(errno);
  if (!failure && ::close(file.fd) != 0) failure = describe_os_error(errno);
  file.fd = -1;
  if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = describe_os_error(errno);
  if (failure) {
    ::unlink(temp.c_str());
    return failure;
  }
  // Make the rename itself durable.
  Descriptor folder{::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) ::fsync(folder.fd);
  return std::nullopt;
}

FileText read_whole_file(const std::filesystem::path& path) {
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return {{}, describe_os_error(errno)};
  std::string bytes;
  struct stat info{};
  if (::fstat(file.fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return {{}, describe_os_error(errno)};
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return {std::move(bytes), std::nullopt};
}

}  // namespace velmora::platform
