// What an installer is and how it is started: its kind by its first bytes, the names of the
// folder and file it is written to, and the arguments it is started with. Pure logic for
// every platform; the platform layer writes and starts it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace velmora::services::updater {

enum class InstallerKind {
  ZipArchive,         // "PK" 3,4 / 5,6 / 7,8, or "PK00PK" 3,4
  WindowsExecutable,  // "MZ"
  WindowsPackage,     // D0 CF 11 E0 A1 B1 1A E1
  ElfExecutable,      // 7F "ELF"
  Script,             // "#!"
  Unknown,
};

inline constexpr std::string_view kInvalidInstallerFormat = "invalid updater binary format";
inline constexpr std::string_view kNoBinaryInArchive = "binary for the current target not found in the archive";

// The kind of an installer from its first bytes (eight are enough).
InstallerKind installer_kind(std::string_view first_bytes);

// How the installer runs.
enum class InstallMode { BasicUi, Quiet, Passive };
std::optional<InstallMode> install_mode_named(std::string_view name);  // "basicUi", "quiet", "passive"

// "<product>-<version>-updater-": the fresh folder's name before its six random characters.
std::string updater_folder_prefix(std::string_view product, std::string_view version);
// "<product>-<version>-installer<extension>", no random part.
std::string installer_file_name(std::string_view product, std::string_view version, std::string_view extension);

// In an unpacked archive, listed in the system's order: the first entry whose extension is
// exactly "exe" or "msi"; kNoBinaryInArchive without one.
Result<std::string> archive_installer_entry(const std::vector<std::string>& names);

// An executable installer's arguments: the mode's ("quiet": /S /R; "passive": /P /R),
// "/UPDATE", "/ARGS", the client's own arguments (without the program path), `extra`.
std::vector<std::string> executable_installer_arguments(InstallMode mode, const std::vector<std::string>& current,
                                                        const std::vector<std::string>& extra);

// A Windows Installer package's: "/i", the quoted package path, the mode's, "/promptrestart",
// `extra`, "AUTOLAUNCHAPP=True" and LAUNCHAPPARGS="…" holding the client's own arguments.
std::vector<std::string> package_installer_arguments(std::string_view package_path, InstallMode mode,
                                                     const std::vector<std::string>& current,
                                                     const std::vector<std::string>& extra);

// One of the client's arguments as it goes into LAUNCHAPPARGS.
std::string escape_package_argument(std::string_view argument);

// The program that runs a package: SYSTEMROOT\System32\msiexec.exe, or "msiexec.exe".
std::string package_runner(const std::optional<std::string>& system_root);

}  // namespace velmora::services::updater
