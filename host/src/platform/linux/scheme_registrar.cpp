/*
 * Registers the running program as the desktop's handler for a URL scheme, using two files of the
 * user. A desktop entry per identifier and scheme says how to start the program, and mimeapps.list
 * names that entry as the default for the scheme. The registrar checks the scheme, builds file
 * contents with the pure text functions exec_line, desktop_entry and with_default_handler, and
 * writes them through write_text. It keeps no state but the identifier, so the files alone decide
 * what is registered.
 */
#include "platform/scheme_registrar.h"

#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace velmora::platform {

namespace fs = std::filesystem;

namespace {

// A scheme becomes part of file names: letters, digits, "+", "-", "." only.
bool is_scheme(std::string_view scheme) {
  // The first character must be a letter, so a name such as "1app" or ".app" is refused even
  // though its characters are allowed further on.
  if (scheme.empty() || !g_ascii_isalpha(scheme.front())) return false;
  for (char c : scheme) {
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// Reads the link to the running executable; an empty string means it could not be read.
std::string program_path() {
  std::error_code ec;
  const fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

std::string entry_name(std::string_view identifier, std::string_view scheme) {
  return std::string(identifier) + "-" + std::string(scheme) + ".desktop";
}

fs::path applications_folder() { return fs::path(g_get_user_data_dir()) / "applications"; }
fs::path mimeapps_file() { return fs::path(g_get_user_config_dir()) / "mimeapps.list"; }

Result<void> write_text(const fs::path& path, const std::string& text) {
  std::error_code ec;
  // On a fresh account the folder may not exist yet; one that is already there is no error.
  fs::create_directories(path.parent_path(), ec);
  if (ec) return Failure{describe_os_error(ec.value())};
  if (auto written = write_file_atomically(path, text); !written) return written;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  ec);
  return ok();
}

Failure invalid_scheme(std::string_view scheme) { return {"invalid scheme \"" + std::string(scheme) + "\""}; }

class DesktopEntryRegistrar final : public SchemeRegistrar {
 public:
  explicit DesktopEntryRegistrar(std::string identifier) : identifier_(std::move(identifier)) {}

  Result<void> register_scheme(std::string_view scheme) override {
    if (!is_scheme(scheme)) return invalid_scheme(scheme);
    const std::string name = entry_name(identifier_, scheme);
    // The entry is written before mimeapps.list refers to it, so a failure here leaves the list
    // untouched.
    if (auto written = write_text(applications_folder() / name, desktop_entry(identifier_, scheme, program_path()));
        !written) {
      return written;
    }
    auto current = read_whole_file(mimeapps_file());
    return write_text(mimeapps_file(), with_default_handler(current ? *current : "", scheme, name));
  }

  Result<void> unregister_scheme(std::string_view scheme) override {
    if (!is_scheme(scheme)) return invalid_scheme(scheme);
    std::error_code ec;
    // remove returns false without an error code when the file was not there, and that case is
    // reported as ENOENT. Unregistering a scheme twice therefore fails the second time.
    if (!fs::remove(applications_folder() / entry_name(identifier_, scheme), ec)) {
      return Failure{describe_os_error(ec ? ec.value() : ENOENT)};
    }
    auto current = read_whole_file(mimeapps_file());
    // Without a readable list there is no default to take out, and the entry itself is already
    // gone.
    if (!current) return ok();
    return write_text(mimeapps_file(), with_default_handler(*current, scheme, ""));
  }

  // True only when the entry's first Exec line equals the one this program would write now, so an
  // entry that points to another path gives false. A missing entry or one without an Exec line is
  // a failure, not false.
  Result<bool> is_registered(std::string_view scheme) override {
    if (!is_scheme(scheme)) return invalid_scheme(scheme);
    auto entry = read_whole_file(applications_folder() / entry_name(identifier_, scheme));
    if (!entry) return entry.failure();
    std::istringstream lines(*entry);
    const std::string expected = exec_line(program_path());
    for (std::string line; std::getline(lines, line);) {
      if (line.starts_with("Exec=")) return line == expected;
    }
    return Failure{"the desktop entry has no Exec line"};
  }

 private:
  std::string identifier_;
};

}  // namespace

std::string exec_line(std::string_view program) {
  // Inside double quotes, `"`, "`", "$" and "\" take a backslash; the entry format then
  // doubles every backslash once more. "%" is doubled, as it starts a field code.
  std::string quoted;
  for (char c : program) {
    // The character itself is pushed last, so "$" becomes two backslashes and "$", and a single
    // backslash becomes four. Undoing the entry format's escape halves the backslashes, and
    // undoing the quoting then gives back the original character.
    if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
    if (c == '\\') quoted += "\\\\\\";
    if (c == '%') quoted.push_back('%');  // "%" starts a field code
    quoted.push_back(c);
  }
  return "Exec=\"" + quoted + "\" %u";
}

std::string desktop_entry(std::string_view identifier, std::string_view scheme, std::string_view program) {
  std::string text = "[Desktop Entry]\nType=Application\nName=velmora\nComment=URL:";
  text.append(identifier).append(" protocol\n");
  text.append(exec_line(program)).append("\nTerminal=false\nNoDisplay=true\nMimeType=x-scheme-handler/");
  text.append(scheme).append(";\n");
  return text;
}

// Returns the list's text with the scheme's old lines dropped and, unless the entry is empty, one
// new line added. For scheme "foo" and entry "a-foo.desktop", an empty list becomes the section
// header followed by "x-scheme-handler/foo=a-foo.desktop". An empty entry only removes, which is
// how unregistering uses it.
std::string with_default_handler(std::string_view mimeapps, std::string_view scheme, std::string_view entry) {
  // The closing "=" belongs to the key, so "foo" does not match the line of "foobar".
  const std::string key = "x-scheme-handler/" + std::string(scheme) + "=";
  std::vector<std::string> lines;
  std::istringstream in{std::string(mimeapps)};
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(key)) lines.push_back(line);
  }
  if (!entry.empty()) {
    auto section = std::find(lines.begin(), lines.end(), "[Default Applications]");
    if (section == lines.end()) {
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      lines.emplace_back("[Default Applications]");
      // Adding lines may have invalidated the iterator from the search, so it is taken anew at the
      // header just added.
      section = std::prev(lines.end());
    }
    // Directly below the header the line is sure to be in the right section, whatever sections
    // follow.
    lines.insert(std::next(section), key + std::string(entry));
  }
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

std::unique_ptr<SchemeRegistrar> scheme_registrar(std::string_view identifier) {
  return std::make_unique<DesktopEntryRegistrar>(std::string(identifier));
}

}  // namespace velmora::platform
