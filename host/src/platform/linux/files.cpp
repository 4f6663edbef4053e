/*
 * Does the host's file work with direct POSIX calls, turning errno into a Failure text where the
 * caller gets a Result. Writes go to a locked temporary that is renamed over the target; the
 * clean-up finds leftovers by the same name pattern and tests the same lock. The two must agree on
 * both, so change them together.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace velmora::platform {

namespace {

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  // -1 means nothing to close: a failed open, or a descriptor already taken out with
  // std::exchange.
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

constexpr std::size_t kTemporaryUnique = 6;  // the characters mkstemp puts for "XXXXXX"

// The dot and stem make 15 characters, so a match has 21, such as ".velmora-write-aB3x9Z".
bool is_temporary_name(std::string_view name) {
  const std::string prefix = "." + std::string(kTemporaryStem);
  if (name.size() != prefix.size() + kTemporaryUnique || !name.starts_with(prefix)) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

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
  // In the target's own folder, because rename cannot cross file systems.
  std::string temp = (path.parent_path() / ("." + std::string(kTemporaryStem) + "XXXXXX")).string();
  // mkstemp writes the chosen name back into temp, which the rename and unlink below use.
  Descriptor file{::mkstemp(temp.data())};
  if (file.fd < 0) return Failure{describe_os_error(errno)};
  // Held until the descriptor closes, so that a clean-up never takes a temporary that is
  // still being written; a writer that dies releases it.
  (void)::flock(file.fd, LOCK_EX | LOCK_NB);
  Result<void> written = write_all(file.fd, data);
  // Must come before the rename: otherwise a crash could leave the target's name on content that
  // never reached the disk.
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

int remove_stale_temporaries(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::directory_iterator entries(folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!is_temporary_name(name)) continue;
    // O_NOFOLLOW refuses a link with a matching name, and O_NONBLOCK keeps a FIFO from blocking
    // the open.
    Descriptor file{::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;  // its writer is at work
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool create_private_folders(const std::filesystem::path& folder) {
  std::filesystem::path built;
  // Goes down the path one step at a time: /a/b/c makes /a, /a/b, then /a/b/c.
  for (const auto& part : folder) {
    built /= part;
    if (part == built.root_path() || part == built.root_directory()) continue;
    // EEXIST also comes for a plain file; the next mkdir or the check below then turns that into
    // false.
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // Takes away the bits of group and others and adds none: 0755 becomes 0700, 0550 becomes 0500.
  if ((info.st_mode & 077) != 0 && info.st_uid == ::getuid()) ::chmod(folder.c_str(), info.st_mode & 0700);
  return true;
}

Result<std::string> read_whole_file(const std::filesystem::path& path, Links links) {
  const int no_follow = links == Links::Refuse ? O_NOFOLLOW : 0;
  Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | no_follow)};
  if (file.fd < 0) return Failure{describe_os_error(errno)};
  std::string bytes;
  struct stat info {};
  // The size only saves reallocations; the loop reads to the end, since a file may grow or, as in
  // /proc, report 0.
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
