// The programs the opener starts, as argument vectors: never a command line for a shell, so
// no URL or path can become a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velmora::services::opener {

using Argv = std::vector<std::string>;

// Opens `target` (a URL, or a path) with the desktop's default program, or with the program
// named by `with` ("xdg-open", "gio", "firefox", "chromium", "google-chrome" / "google chrome").
// Fails for an unknown program and for a target that a program could take for an option.
Result<Argv> open_command(std::string_view target, const std::optional<std::string>& with);

// Opens the folder holding `path` in the file manager. Fails with "Path doesn't have a parent: …"
// or with the system's text when that folder does not exist.
Result<Argv> reveal_command(std::string_view path);

// "file://" URI of an absolute path, every byte outside the unreserved set and "/" escaped.
std::string file_uri(std::string_view absolute_path);

}  // namespace velmora::services::opener
