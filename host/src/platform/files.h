// File operations whose failures carry the operating system's own error text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::platform {

// The system's description of an error: its message text, a blank and "(os error N)".
std::string describe_os_error(int code);

// Replaces the file's content so that it is always either the old or the new text:
// writes a temporary file beside it (owner-only permissions), flushes it to the disk
// and renames it over the target. On failure the old file is untouched and the
// system's description of the error is returned.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view data);

// Reads a whole file; the system's description of the error on failure.
Result<std::string> read_whole_file(const std::filesystem::path& path);

// Writes all of `data` to the descriptor, going on after interruptions and short writes.
Result<void> write_all(int fd, std::string_view data);

}  // namespace velmora::platform
