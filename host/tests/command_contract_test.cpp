// The contract between the page and the host's commands: every handler the host registers is
// granted or refused on purpose, every grant has a handler or is granted on purpose without
// one, and every command the UI calls is granted (or is one the UI is meant to be refused).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/builtin_services.h"
#include "app/program_services.h"
#include "bridge/events.h"
#include "fakes.h"

namespace velmora::app {
namespace {

using Names = std::set<std::string>;

// "plugin:<service>|<command>" for each command named.
Names commands_of(const std::string& service, std::initializer_list<const char*> commands) {
  Names names;
  for (const char* command : commands) names.insert("plugin:" + service + "|" + command);
  return names;
}

Names joined(std::initializer_list<Names> groups) {
  Names out;
  for (const auto& group : groups) out.insert(group.begin(), group.end());
  return out;
}

// Commands the host answers that no page may call: ending or restarting the process (the UI's
// restart after an update is refused, as meant), the link scheme's registration, and the
// machine's architecture and host name.
const Names kRefusedOnPurpose = joined({
    commands_of("process", {"exit", "restart"}),
    commands_of("deep-link", {"register", "unregister", "is_registered"}),
    commands_of("os", {"arch", "hostname"}),
});

// Commands the permission set grants although this host has no handler for them (no page
// calls them); a call is answered "not found".
const Names kGrantedWithoutHandler = joined({
    commands_of("image", {"from_bytes", "from_path", "new", "rgba", "size"}),
    commands_of("menu", {"append",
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
                         "text"}),
    commands_of("path",
                {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}),
    commands_of("tray",
                {"get_by_id", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                 "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}),
    commands_of("webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}),
    commands_of("window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows",
                           "inner_position", "monitor_from_point", "outer_position", "primary_monitor", "theme"}),
});

// Every command the host's services answer, by full name, registered as the host registers them.
Names registered_commands() {
  velmora::testing::RecordingPage page;
  runtime::AsyncRuntime runtime{1};
  bridge::ResourceTable resources;
  bridge::EventBus events(page, "main");
  bridge::ServiceRegistry registry;
  register_program_services(registry, velmora::testing::program_service_deps(page, runtime, resources));
  register_builtin_services(registry, {events, resources, "main", [](std::string_view) { return nullptr; }, "0.5.3",
                                       "engine", [] { return nullptr; }});
  Names names;
  for (const auto& service : registry.services()) {
    for (const auto& [command, handler] : service.commands) names.insert("plugin:" + service.name + "|" + command);
  }
  runtime.stop();
  return names;
}

Names granted_commands() {
  const auto permissions = velmora::testing::standard_permissions();
  return {permissions.granted().begin(), permissions.granted().end()};
}

// The full command names written in the page scripts under `folder` (test files left out).
Names commands_called_in(const std::filesystem::path& folder, bool recursive) {
  const std::regex name(R"(plugin:[a-z-]+\|[a-z_]+)");
  Names names;
  auto scan = [&](const std::filesystem::path& file) {
    if (file.extension() != ".js" || file.filename().string().ends_with(".test.js")) return;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), name); it != std::sregex_iterator(); ++it) {
      names.insert(it->str());
    }
  };
  if (recursive) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) scan(entry.path());
  } else {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) scan(entry.path());
  }
  return names;
}

std::string listed(const Names& names) {
  std::string out;
  for (const auto& name : names) out += "\n  " + name;
  return out.empty() ? " none" : out;
}

Names without(const Names& names, const Names& left_out) {
  Names out;
  for (const auto& name : names) {
    if (!left_out.contains(name)) out.insert(name);
  }
  return out;
}

TEST(CommandContract, EveryHandlerIsGrantedOrRefusedOnPurpose) {
  const Names handlers = registered_commands();
  const Names granted = granted_commands();
  EXPECT_EQ(without(without(handlers, granted), kRefusedOnPurpose), Names{})
      << "registered but neither granted nor listed as refused on purpose:"
      << listed(without(without(handlers, granted), kRefusedOnPurpose));
  for (const auto& name : kRefusedOnPurpose) {
    EXPECT_TRUE(handlers.contains(name)) << name << " is listed as refused but has no handler";
    EXPECT_FALSE(granted.contains(name)) << name << " is listed as refused but granted";
  }
}

TEST(CommandContract, EveryGrantHasAHandlerOrIsListed) {
  const Names handlers = registered_commands();
  const Names granted = granted_commands();
  EXPECT_EQ(without(without(granted, handlers), kGrantedWithoutHandler), Names{})
      << "granted without a handler and not listed:"
      << listed(without(without(granted, handlers), kGrantedWithoutHandler));
  for (const auto& name : kGrantedWithoutHandler) {
    EXPECT_TRUE(granted.contains(name)) << name << " is listed as granted but is not";
    EXPECT_FALSE(handlers.contains(name)) << name << " is listed as without a handler but has one";
  }
}

TEST(CommandContract, EveryCommandThePagesCallIsGranted) {
  const std::filesystem::path root = VELMORA_SOURCE_DIR;
  Names called = commands_called_in(root / "ui/src/host", false);
  ASSERT_TRUE(called.contains("plugin:websocket|connect")) << "the UI's host folder was not read";
  called.merge(commands_called_in(root / "host/src", true));
  ASSERT_TRUE(called.contains("plugin:opener|open_url")) << "the host's page scripts were not read";
  const Names handlers = registered_commands();
  const Names granted = granted_commands();
  for (const auto& name : called) {
    if (kRefusedOnPurpose.contains(name)) continue;  // the UI calls it knowing it is refused
    EXPECT_TRUE(granted.contains(name)) << name << " is called by a page but not granted";
    EXPECT_TRUE(handlers.contains(name)) << name << " is called by a page but has no handler";
  }
}

}  // namespace
}  // namespace velmora::app
