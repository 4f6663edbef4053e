/*
 * Decides which prefixed service commands one window and one origin may call, and holds the
 * argument patterns for the opener commands. `standard` expands a fixed table of services and
 * commands into full names, and `allows` looks a call's name up among them. Scopes are kept apart
 * from that decision: `allows` does not consult them, and `scope_of` hands them to whoever tests
 * the argument.
 */
#include "bridge/permissions.h"

#include <utility>

namespace velmora::bridge {

namespace {

// The views point at string literals, which last for the whole run, so the table copies no text.
struct Grant {
  std::string_view service;
  std::vector<std::string_view> commands;
};

// Built once, on the first call. A new service command needs an entry here as well as a handler:
// without the entry the dispatcher answers "not allowed by ACL", and with an entry but no handler
// it answers "not found".
const std::vector<Grant>& granted_commands() {
  static const std::vector<Grant> grants = {
      {"app", {"version", "runtime_version"}},
      {"deep-link", {"get_current"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"media-controls", {"update"}},
      {"opener", {"open_path", "open_url", "reveal_item_in_dir"}},
      {"os", {"exe_extension", "family", "locale", "os_type", "platform", "version"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu", "set_show_menu_on_left_click",
        "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
      {"websocket", {"connect", "send"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"available_monitors",
        "close",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_mini_player",
        "is_resizable",
        "is_visible",
        "minimize",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "set_fullscreen",
        "set_mini_player",
        "start_dragging",
        "theme",
        "title",
        "toggle_maximize",
        "unmaximize"}},
  };
  return grants;
}

}  // namespace

PermissionSet::PermissionSet(std::string window_label, std::string origin, std::set<std::string, std::less<>> granted,
                             std::vector<Scope> scopes)
    : window_label_(std::move(window_label)),
      origin_(std::move(origin)),
      granted_(std::move(granted)),
      scopes_(std::move(scopes)) {}

PermissionSet PermissionSet::standard(std::string window_label, std::string origin, std::string_view website_url,
                                      std::string_view alt_website_url) {
  std::set<std::string, std::less<>> granted;
  for (const auto& grant : granted_commands()) {
    for (auto command : grant.commands) {
      // Service "os" and command "family" become "plugin:os|family". This must match, character
      // for character, the name a page sends, since the lookup is exact.
      granted.insert("plugin:" + std::string(grant.service) + "|" + std::string(command));
    }
  }
  // The command names here must be spelled as in the granted set, or `scope_of` will not find the
  // scope.
  std::vector<Scope> scopes = {
      {"plugin:opener|open_path", "path", {std::string(website_url) + "**", std::string(alt_website_url) + "/**"}},
      {"plugin:opener|open_url", "url", {"mailto:*", "tel:*", "http://*", "https://*"}},
  };
  return PermissionSet(std::move(window_label), std::move(origin), std::move(granted), std::move(scopes));
}

// All three must match exactly, with no wildcards or prefixes. The set's transparent comparison
// lets a `string_view` be looked up without building a string.
bool PermissionSet::allows(std::string_view command, std::string_view window, std::string_view origin) const {
  return window == window_label_ && origin == origin_ && granted_.find(command) != granted_.end();
}

// Null means that no scope is recorded for the command, not that it is refused. The pointer leads
// into this set's own list, so it must not be kept longer than the set.
const Scope* PermissionSet::scope_of(std::string_view command) const {
  for (const auto& scope : scopes_) {
    if (scope.command == command) return &scope;
  }
  return nullptr;
}

// The dispatcher uses this text both for a foreign window or origin and for a command that is not
// granted, so the page cannot tell the two apart.
std::string not_allowed(std::string_view command) { return "Command " + std::string(command) + " not allowed by ACL"; }

std::string not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

}  // namespace velmora::bridge
