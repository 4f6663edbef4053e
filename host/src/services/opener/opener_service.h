// The `opener` service: opens URLs and paths with the desktop's programs when the permission
// set's scope allows them, and the page script that hands external link clicks to it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/permissions.h"
#include "bridge/service_registry.h"
#include "services/opener/open_command.h"

namespace velmora::services {

struct OpenerDeps {
  // The scope of a command, looked up at each call (the permission set is built after the
  // services are registered); none allows nothing.
  std::function<const bridge::Scope*(std::string_view command)> scope_of;
  // Starts a program without waiting for it; the system's error text when it cannot.
  std::function<Result<void>(const opener::Argv& argv)> start_program;
};

bridge::Service opener_service(OpenerDeps deps);

// Whether `value` matches one of the scope's glob patterns. URL patterns let "*" cover "/"
// ("https://*" is any https address); path patterns need "**" for that.
bool scope_allows(const bridge::Scope* scope, std::string_view value, bool star_crosses_separator);

// Placed in every page of our origin: qualifying clicks on links go to "plugin:opener|open_url".
std::string link_interception_script();

}  // namespace velmora::services
