#include "services/opener/opener_service.h"

#include <algorithm>

#include "bridge/args.h"
#include "services/opener/glob.h"

namespace velmora::embedded {
extern const std::string_view link_interception_js;
}

namespace velmora::services {

using bridge::CommandResult;
using bridge::json;

namespace {

CommandResult start(const OpenerDeps& deps, std::variant<opener::Argv, std::string> command) {
  if (auto* failure = std::get_if<std::string>(&command)) return CommandResult::fail(*failure);
  if (auto failure = deps.start_program(std::get<opener::Argv>(command))) return CommandResult::fail(*failure);
  return CommandResult::ok();
}

}  // namespace

bool scope_allows(const bridge::Scope* scope, std::string_view value, bool star_crosses_separator) {
  if (!scope) return false;
  return std::any_of(scope->patterns.begin(), scope->patterns.end(), [&](const std::string& pattern) {
    return opener::glob_match(pattern, value, star_crosses_separator);
  });
}

bridge::Service opener_service(OpenerDeps deps) {
  bridge::Service service{"opener", {}, {}, {link_interception_script()}};

  service.commands["open_url"] = bridge::sync([deps](const json& args) {
    constexpr std::string_view kCommand = "open_url";
    auto url = bridge::string_arg(args, kCommand, "url");
    if (!url) return CommandResult::fail(url.refusal());
    auto with = bridge::optional_string_arg(args, kCommand, "with");
    if (!with) return CommandResult::fail(with.refusal());
    if (!scope_allows(deps.scope_of("plugin:opener|open_url"), *url, true)) {
      return CommandResult::fail("Not allowed to open url " + *url);
    }
    return start(deps, opener::open_command(*url, *with));
  });

  service.commands["open_path"] = bridge::sync([deps](const json& args) {
    constexpr std::string_view kCommand = "open_path";
    auto path = bridge::string_arg(args, kCommand, "path");
    if (!path) return CommandResult::fail(path.refusal());
    auto with = bridge::optional_string_arg(args, kCommand, "with");
    if (!with) return CommandResult::fail(with.refusal());
    if (!scope_allows(deps.scope_of("plugin:opener|open_path"), *path, false)) {
      return CommandResult::fail("Not allowed to open path " + *path + (*with ? " with " + **with : std::string()));
    }
    return start(deps, opener::open_command(*path, *with));
  });

  service.commands["reveal_item_in_dir"] = bridge::sync([deps](const json& args) {
    auto path = bridge::string_arg(args, "reveal_item_in_dir", "path");
    if (!path) return CommandResult::fail(path.refusal());
    return start(deps, opener::reveal_command(*path));
  });
  return service;
}

std::string link_interception_script() { return std::string(embedded::link_interception_js); }

}  // namespace velmora::services
