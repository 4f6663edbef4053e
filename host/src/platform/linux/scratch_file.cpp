/*
 * Keeps downloaded bytes in a file that has no name in the folder, so the kernel frees its space
 * once the descriptor and any mappings are gone. append adds at the descriptor's own position,
 * while read, map and the copying functions work from explicit offsets and so never disturb it.
 * copy_to_new_file is how the content gets a lasting name. The object owns the descriptor and
 * counts the bytes in size_, which bounds mapping and copying.
 */
#include "platform/scratch_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/files.h"

namespace velmora::platform {

namespace {

// The default argument reads errno at the place of the call, so this must be called before
// anything else can overwrite errno.
Failure os_failure(int code = errno) { return {describe_os_error(code)}; }

class LinuxScratchFile : public ScratchFile {
 public:
  explicit LinuxScratchFile(int fd) : fd_(fd) {}
  ~LinuxScratchFile() override { ::close(fd_); }
  LinuxScratchFile(const LinuxScratchFile&) = delete;
  LinuxScratchFile& operator=(const LinuxScratchFile&) = delete;

  Result<void> append(std::string_view bytes) override {
    auto written = write_all(fd_, bytes);
    // Counted only after the whole piece was written; a failed append leaves the size as it was.
    if (written) size_ += bytes.size();
    return written;
  }

  std::uint64_t size() const override { return size_; }

  // Returns fewer bytes than asked for when the file ends first, and an empty string at or past
  // the end. pread may deliver less than requested, so the loop goes on from where it stopped.
  Result<std::string> read(std::uint64_t offset, std::size_t count) const override {
    std::string out(count, '\0');
    std::size_t have = 0;
    while (have < count) {
      const ssize_t n = ::pread(fd_, out.data() + have, count - have, static_cast<off_t>(offset + have));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return os_failure();
      if (n == 0) break;
      have += static_cast<std::size_t>(n);
    }
    out.resize(have);
    return out;
  }

  Result<std::shared_ptr<const std::string_view>> map() const override {
    // mmap refuses a length of zero, so an empty file gets an empty view with nothing to unmap.
    if (size_ == 0) return std::make_shared<const std::string_view>();
    void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
    if (at == MAP_FAILED) return os_failure();
    ::madvise(at, size_, MADV_SEQUENTIAL);
    // The deleter needs the length that was mapped, while size_ may grow with later appends. It
    // does not refer to this object, and a mapping outlasts its descriptor, so the view may
    // outlive the scratch file.
    const std::size_t length = size_;
    auto* view = new std::string_view(static_cast<const char*>(at), length);
    return std::shared_ptr<const std::string_view>(view, [at, length](const std::string_view* v) {
      ::munmap(at, length);
      delete v;
    });
  }

  Result<void> copy_to_new_file(const std::filesystem::path& path, unsigned mode) const override {
    // O_EXCL makes an existing path fail here, before the unlink below could be reached, so only a
    // file created by this call is ever removed.
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out < 0) return os_failure();
    Result<void> copied = copy_into(out);
    // Exactly `mode`, whatever the process's umask took away.
    if (copied && ::fchmod(out, mode) != 0) copied = os_failure();
    // close can report a late write error, which counts as a failed copy unless an earlier failure
    // is already noted.
    if (::close(out) != 0 && copied) copied = os_failure();
    if (!copied) ::unlink(path.c_str());
    return copied;
  }

 private:
  Result<void> copy_into(int out) const {
    loff_t from = 0;
    std::uint64_t left = size_;
    while (left > 0) {
      const ssize_t n = ::copy_file_range(fd_, &from, out, nullptr, left, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        // These errors mean the kernel cannot copy between these two files. Reading goes on at
        // `from`, because the output's position already stands after the bytes copied so far.
        return copy_by_reading(out, static_cast<std::uint64_t>(from));
      }
      if (n < 0) return os_failure();
      if (n == 0) return Failure{"the downloaded file ended early"};
      left -= static_cast<std::uint64_t>(n);
    }
    return ok();
  }

  Result<void> copy_by_reading(int out, std::uint64_t from) const {
    constexpr std::size_t kPiece = 1 << 20;
    while (from < size_) {
      // Pieces hold at most 1 MiB: a file of 2.5 MiB goes out as 1, 1 and 0.5 MiB, which bounds
      // the memory used.
      auto piece = read(from, static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - from)));
      if (!piece) return piece.failure();
      if (piece->empty()) return Failure{"the downloaded file ended early"};
      if (auto written = write_all(out, *piece); !written) return written;
      from += piece->size();
    }
    return ok();
  }

  int fd_;
  std::uint64_t size_ = 0;
};

}  // namespace

Result<std::unique_ptr<ScratchFile>> create_scratch_file(const std::filesystem::path& folder) {
  // Nameless from the start where the file system allows it; otherwise named for an instant.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    // These codes can mean that unnamed files are not supported here; others, such as a missing
    // folder, would defeat the fallback too and are returned.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return os_failure();
    std::string name = (folder / ".download-XXXXXX").string();
    // mkostemp writes the chosen name over the X characters, so it needs a string of its own that
    // can be changed.
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return os_failure();
    ::unlink(name.c_str());
  }
  return std::unique_ptr<ScratchFile>(new LinuxScratchFile(fd));
}

Result<std::filesystem::path> make_fresh_folder(const std::filesystem::path& parent, std::string_view prefix) {
  std::string name = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) return os_failure();
  return std::filesystem::path(name);
}

std::filesystem::path temporary_folder() {
  std::error_code error;
  auto folder = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : folder;
}

}  // namespace velmora::platform
