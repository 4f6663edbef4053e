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
// system's description of the error is returned. The temporary's name does not grow
// with the target's ("." + kTemporaryStem + six characters), so a target name of any
// legal length works, and the writer holds a lock on it while it writes.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view data);

inline constexpr std::string_view kTemporaryStem = "velmora-write-";

// Removes the temporaries that writes killed half-way left in `folder`: regular files
// named like write_file_atomically's, whose writer no longer holds them. Nothing else is
// touched. Answers how many were removed.
int remove_stale_temporaries(const std::filesystem::path& folder);

// Creates `folder` and its missing parents for the owner only (mode 0700), and narrows
// `folder` itself to 0700 when it exists with wider permissions. False when it is not a
// folder afterwards.
bool create_private_folders(const std::filesystem::path& folder);

enum class Links { Follow, Refuse };

// Reads a whole file; the system's description of the error on failure. With
// Links::Refuse a symbolic link in the last place of the path is not followed: it fails
// with the system's text for that (ELOOP).
Result<std::string> read_whole_file(const std::filesystem::path& path, Links links = Links::Follow);

// Writes all of `data` to the descriptor, going on after interruptions and short writes.
Result<void> write_all(int fd, std::string_view data);

}  // namespace velmora::platform
