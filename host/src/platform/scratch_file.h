// Files the updater works with: a private, nameless file that downloaded bytes go to before
// they are trusted, and the fresh folder a trusted installer is written to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::platform {

// Bytes on their way in: readable and writable by this process only, without a name another
// program could open, never executable, gone when the last holder lets it go.
class ScratchFile {
 public:
  virtual ~ScratchFile() = default;
  virtual Result<void> append(std::string_view bytes) = 0;
  virtual std::uint64_t size() const = 0;
  // Up to `count` bytes from `offset`.
  virtual Result<std::string> read(std::uint64_t offset, std::size_t count) const = 0;
  // The whole content in one view, mapped from the file rather than copied; lives as long as
  // the returned holder.
  virtual Result<std::shared_ptr<const std::string_view>> map() const = 0;
  // Writes the content to a new file at `path` (which must not exist) with exactly `mode`.
  virtual Result<void> copy_to_new_file(const std::filesystem::path& path, unsigned mode) const = 0;
};

// A scratch file in `folder`.
Result<std::unique_ptr<ScratchFile>> create_scratch_file(const std::filesystem::path& folder);

// A new folder in `parent` named `prefix` and six random letters or digits, owner-only.
Result<std::filesystem::path> make_fresh_folder(const std::filesystem::path& parent, std::string_view prefix);

// The system's folder for temporary files.
std::filesystem::path temporary_folder();

}  // namespace velmora::platform
