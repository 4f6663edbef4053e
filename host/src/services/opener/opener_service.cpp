/*
 * Connects the page's open and reveal commands to the program starter. The two open commands first
 * turn the text into its checked form, then match that form against the command's own scope, and
 * only then build an argument vector and start it. Revealing an item takes its vector straight
 * from reveal_command.
 */
#include "services/opener/opener_service.h"

#include <algorithm>

#include "bridge/binder.h"
#include "services/opener/glob.h"
#include "services/opener/target_check.h"

namespace velmora::embedded {
extern const std::string_view link_interception_js;
}

namespace velmora::services {

namespace {

// Passes a failure to build the command on unchanged, so the starter isn't called without a
// vector.
Result<void> start(const OpenerDeps& deps, const Result<opener::Argv>& command) {
  if (!command) return command.failure();
  return deps.start_program(*command);
}

}  // namespace

bool scope_allows(const bridge::Scope* scope, std::string_view value, bool star_crosses_separator) {
  // A missing scope refuses, and so does an empty pattern list, since any_of over nothing is
  // false.
  if (!scope) return false;
  return std::any_of(scope->patterns.begin(), scope->patterns.end(), [&](const std::string& pattern) {
    return opener::glob_match(pattern, value, star_crosses_separator);
  });
}

bridge::Service opener_service(OpenerDeps deps) {
  bridge::Service service{"opener", {}, {}, {link_interception_script()}, {}};

  // The handler keeps its own copy of deps because it runs after this function has returned.
  bridge::add_command(service.commands, "open_url", {"url", "with"},
                      [deps](const std::string& url, const std::optional<std::string>& with) -> Result<void> {
                        const auto target = opener::checked_target(url);
                        if (!target || !scope_allows(deps.scope_of("plugin:opener|open_url"), *target, true)) {
                          return Failure{"Not allowed to open url " + url};
                        }
                        return start(deps, opener::open_command(url, with));
                      });
  bridge::add_command(
      service.commands, "open_path", {"path", "with"},
      [deps](const std::string& path, const std::optional<std::string>& with) -> Result<void> {
        const auto target = opener::checked_target(path);
        if (!target || !scope_allows(deps.scope_of("plugin:opener|open_path"), *target, false)) {
          return Failure{"Not allowed to open path " + path + (with ? " with " + *with : std::string())};
        }
        return start(deps, opener::open_command(path, with));
      });
  bridge::add_command(service.commands, "reveal_item_in_dir", {"path"},
                      [deps](const std::string& path) { return start(deps, opener::reveal_command(path)); });
  return service;
}

std::string link_interception_script() { return std::string(embedded::link_interception_js); }

}  // namespace velmora::services
