/*
 * Turns a target or a path into the argument vector of a program to run, or into a Failure;
 * nothing is started here. One route looks the requested program up in a fixed table and appends
 * the target, the other works out the folder around a path and hands it to xdg-open as a URI.
 */
#include "services/opener/open_command.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files.h"

namespace velmora::services::opener {

namespace {

struct Program {
  std::string_view name;
  std::vector<std::string_view> command;
};

// Several names may lead to one executable: both "chrome" and "google chrome" run google-chrome.
// The match is exact and case-sensitive, and a name outside the table can't select an executable.
const std::array<Program, 7>& known_programs() {
  static const std::array<Program, 7> programs = {{
      {"xdg-open", {"xdg-open"}},
      {"gio", {"gio", "open"}},
      {"firefox", {"firefox"}},
      {"chromium", {"chromium"}},
      {"google-chrome", {"google-chrome"}},
      {"google chrome", {"google-chrome"}},
      {"chrome", {"google-chrome"}},
  }};
  return programs;
}

}  // namespace

Result<Argv> open_command(std::string_view target, const std::optional<std::string>& with) {
  if (target.empty() || target.front() == '-')
    return Failure{"Refusing to open " + std::string(target) + ": it reads as an option"};
  const std::string_view name = with ? std::string_view(*with) : std::string_view("xdg-open");
  for (const auto& program : known_programs()) {
    if (program.name != name) continue;
    // A row may hold more than the program: for "gio" the result is {"gio", "open", target}.
    Argv argv(program.command.begin(), program.command.end());
    argv.emplace_back(target);
    return argv;
  }
  return Failure{"Unknown program " + std::string(name)};
}

Result<Argv> reveal_command(std::string_view path) {
  // With a trailing slash parent_path() would return the folder itself, so "/home/a/" has to
  // become "/home/a" to give "/home". A lone "/" is kept and fails below because it is its own
  // parent.
  std::string trimmed(path);
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::filesystem::path item(trimmed);
  const std::filesystem::path parent = item.parent_path();
  if (trimmed.empty() || parent.empty() || parent == item)
    return Failure{"Path doesn't have a parent: " + std::string(path)};

  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(parent, ec);
  if (ec) return Failure{platform::describe_os_error(ec.value())};
  const auto status = std::filesystem::status(folder, ec);
  if (!std::filesystem::exists(status)) return Failure{platform::describe_os_error(ENOENT)};
  // Only a folder: handing a file to the default program could run it.
  if (!std::filesystem::is_directory(status)) return Failure{platform::describe_os_error(ENOTDIR)};
  return Argv{"xdg-open", file_uri(folder.lexically_normal().string())};
}

std::string file_uri(std::string_view absolute_path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char c : absolute_path) {
    // Unsigned, since a negative char would give a wrong index into kHex; a space (0x20) becomes
    // "%20".
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri.push_back(c);
    } else {
      uri.push_back('%');
      uri.push_back(kHex[u >> 4]);
      uri.push_back(kHex[u & 15]);
    }
  }
  return uri;
}

}  // namespace velmora::services::opener
