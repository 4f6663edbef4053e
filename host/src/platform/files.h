// File operations whose failures carry the operating system's own error text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::platform {

// The system's description of an error: its message text, a blank and "(os error N)".
std::string describe_os_error(int code);

// Replaces the file's content so that it is always either the old or the new text:
// writes a temporary file beside it (owner-only permissions), flushes it to the disk
// and renames it over the target. On failure the old file is untouched and the
// system's description of the error is returned.
std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view data);

// Reads a whole file; the system's description of the error on failure.
struct FileText {
  std::string bytes;
  std::optional<std::string> error;
};
FileText read_whole_file(const std::filesystem::path& path);

}  // namespace velmora::platform
