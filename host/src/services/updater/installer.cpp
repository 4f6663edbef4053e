/*
 * Recognises an installer by its leading bytes and builds the names and arguments used to start
 * it. Executables and Windows Installer packages get separate argument lists, because a package
 * receives the client's own arguments as one quoted property and not as separate items. That
 * property is why escape_package_argument() exists. The functions share no state and can be called
 * in any order.
 */
#include "services/updater/installer.h"

namespace velmora::services::updater {

InstallerKind installer_kind(std::string_view b) {
  auto starts = [&](std::string_view prefix) { return b.size() >= prefix.size() && b.starts_with(prefix); };
  using namespace std::string_view_literals;
  if (b.size() >= 4 && b.starts_with("PK"sv)) {
    // "PK" alone is not enough: the next two bytes must be one of the three record markers. A file
    // starting "PK00" fails here and gets its chance in the longer test below.
    const std::string_view pair = b.substr(2, 2);
    if (pair == "\x03\x04"sv || pair == "\x05\x06"sv || pair == "\x07\x08"sv) return InstallerKind::ZipArchive;
  }
  if (starts("PK00PK\x03\x04"sv)) return InstallerKind::ZipArchive;
  if (starts("MZ"sv)) return InstallerKind::WindowsExecutable;
  if (starts("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv)) return InstallerKind::WindowsPackage;
  // The literal is split because a hex escape takes every hex digit that follows: written
  // together, the E of "ELF" would become part of the escape.
  if (starts("\x7F"
             "ELF"sv))
    return InstallerKind::ElfExecutable;
  if (starts("#!"sv)) return InstallerKind::Script;
  return InstallerKind::Unknown;
}

std::optional<InstallMode> install_mode_named(std::string_view name) {
  if (name == "basicUi") return InstallMode::BasicUi;
  if (name == "quiet") return InstallMode::Quiet;
  if (name == "passive") return InstallMode::Passive;
  return std::nullopt;
}

std::string updater_folder_prefix(std::string_view product, std::string_view version) {
  return std::string(product) + "-" + std::string(version) + "-updater-";
}

std::string installer_file_name(std::string_view product, std::string_view version, std::string_view extension) {
  return std::string(product) + "-" + std::string(version) + "-installer" + std::string(extension);
}

Result<std::string> archive_installer_entry(const std::vector<std::string>& names) {
  for (const auto& name : names) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    // The comparison is case-sensitive, so "Setup.EXE" is passed over. The text after the last dot
    // counts: "app.exe.sig" has the extension "sig".
    if (extension == "exe" || extension == "msi") return name;
  }
  return Failure{std::string(kNoBinaryInArchive)};
}

std::vector<std::string> executable_installer_arguments(InstallMode mode, const std::vector<std::string>& current,
                                                        const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  // BasicUi adds no switches of its own, so its list starts with "/UPDATE".
  if (mode == InstallMode::Quiet) out = {"/S", "/R"};
  if (mode == InstallMode::Passive) out = {"/P", "/R"};
  out.emplace_back("/UPDATE");
  out.emplace_back("/ARGS");
  out.insert(out.end(), current.begin(), current.end());
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

// The result sits inside the outer quotes of LAUNCHAPPARGS, where Windows Installer reads two
// quotes as one literal quote. So an argument a b becomes ""a b"", and a quote inside an argument
// becomes four.
std::string escape_package_argument(std::string_view argument) {
  // Four quotes are read as a pair with nothing between them, which keeps an empty argument from
  // vanishing.
  if (argument.empty()) return "\"\"\"\"";
  if (argument.find_first_of(" \"") == std::string_view::npos) return std::string(argument);
  std::string quoted;
  for (char c : argument) {
    if (c == '"')
      quoted += "\"\"\"\"";
    else
      quoted.push_back(c);
  }
  const std::size_t equals = quoted.find('=');
  // For an option only the value is quoted, split at the first equals sign: --name=a b becomes
  // --name=""a b"".
  if (quoted.starts_with('-') && equals != std::string::npos) {
    return quoted.substr(0, equals) + "=\"\"" + quoted.substr(equals + 1) + "\"\"";
  }
  return "\"\"" + quoted + "\"\"";
}

std::vector<std::string> package_installer_arguments(std::string_view package_path, InstallMode mode,
                                                     const std::vector<std::string>& current,
                                                     const std::vector<std::string>& extra) {
  std::vector<std::string> out{"/i", "\"" + std::string(package_path) + "\""};
  switch (mode) {
    case InstallMode::BasicUi: out.emplace_back("/qb+"); break;
    case InstallMode::Quiet: out.emplace_back("/quiet"); break;
    case InstallMode::Passive: out.emplace_back("/passive"); break;
  }
  out.emplace_back("/promptrestart");
  out.insert(out.end(), extra.begin(), extra.end());
  out.emplace_back("AUTOLAUNCHAPP=True");
  std::string launch_args;
  for (const auto& argument : current) {
    // The test for the first argument is sound because escape_package_argument() never returns an
    // empty string, not even for an empty argument.
    if (!launch_args.empty()) launch_args.push_back(' ');
    launch_args += escape_package_argument(argument);
  }
  out.push_back("LAUNCHAPPARGS=\"" + launch_args + "\"");
  return out;
}

std::string package_runner(const std::optional<std::string>& system_root) {
  // Without a system root the bare name leaves finding the program to whatever starts it.
  if (!system_root) return "msiexec.exe";
  return *system_root + "\\System32\\msiexec.exe";
}

}  // namespace velmora::services::updater
