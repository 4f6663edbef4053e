// The system's binding of a link scheme to this program (a desktop entry on Linux).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::platform {

// Writes, tests and removes the system's binding of a scheme to this program.
class SchemeRegistrar {
 public:
  virtual ~SchemeRegistrar() = default;
  virtual Result<void> register_scheme(std::string_view scheme) = 0;
  virtual Result<void> unregister_scheme(std::string_view scheme) = 0;
  // True when bound to this executable; a failure when there is no binding.
  virtual Result<bool> is_registered(std::string_view scheme) = 0;
};

// `identifier` names the entries; the binding points at the running executable.
std::unique_ptr<SchemeRegistrar> scheme_registrar(std::string_view identifier);

// The desktop entry that binds `scheme` to `program` (what `register` writes and the
// installation step installs).
std::string desktop_entry(std::string_view identifier, std::string_view scheme, std::string_view program);
// Its Exec line: Exec="<program>" %u, quoted by the desktop-entry rules.
std::string exec_line(std::string_view program);
// The mimeapps.list text with `scheme` bound to `entry` (or unbound when `entry` is empty).
std::string with_default_handler(std::string_view mimeapps, std::string_view scheme, std::string_view entry);

}  // namespace velmora::platform
