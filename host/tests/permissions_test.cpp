/*
 * Checks the permission set that the test helpers build: which commands it grants, to which window
 * and origin, and which argument patterns narrow the opener commands. The tests only read one
 * shared set, through its size, `allows` and `scope_of`, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "bridge/permissions.h"
#include "fakes.h"

namespace velmora::bridge {
namespace {

// Built at the first call and kept for the rest of the run, so a pointer from `scope_of` does not
// outlive its set.
const PermissionSet& standard() {
  static const PermissionSet set = velmora::testing::standard_permissions();
  return set;
}

TEST(PermissionSet, GrantsExactlyTheListedCommands) {
  // The exact size catches what the table below cannot: a command granted without being named in a
  // row.
  EXPECT_EQ(standard().size(), 104u);
  struct Case {
    const char* command;
    bool granted;
  } cases[] = {
      {"plugin:app|version", true},
      {"plugin:event|listen", true},
      {"plugin:event|unlisten", true},
      {"plugin:window|toggle_maximize", true},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:window|start_dragging", true},
      {"plugin:window|set_fullscreen", true},
      {"plugin:window|close", true},
      {"plugin:window|set_mini_player", true},
      {"plugin:window|is_mini_player", true},
      {"plugin:websocket|send", true},
      {"plugin:updater|download_and_install", true},
      {"plugin:resources|close", true},
      {"plugin:deep-link|get_current", true},
      {"plugin:media-controls|update", true},
      {"plugin:window|maximize", false},
      {"plugin:window|unminimize", false},
      {"plugin:window|show", false},
      {"plugin:window|hide", false},
      {"plugin:window|set_focus", false},
      {"plugin:process|exit", false},
      {"plugin:process|restart", false},
      {"plugin:deep-link|register", false},
      {"plugin:shell|execute", false},
      {"read_json", false},  // own commands are not part of the set
  };
  for (const auto& c : cases) {
    EXPECT_EQ(standard().allows(c.command, "main", "velmora://localhost"), c.granted) << c.command;
  }
}

TEST(PermissionSet, OnlyTheMainWindowOnOurOriginIsGranted) {
  EXPECT_TRUE(standard().allows("plugin:app|version", "main", "velmora://localhost"));
  // Each refusal changes one thing in the granted call. The last keeps the scheme and changes the
  // host, so comparing schemes alone would not pass.
  EXPECT_FALSE(standard().allows("plugin:app|version", "other", "velmora://localhost"));
  EXPECT_FALSE(standard().allows("plugin:app|version", "main", "https://site.example"));
  EXPECT_FALSE(standard().allows("plugin:app|version", "main", "velmora://evil"));
}

TEST(PermissionSet, OpenerScopesComeFromTheWebsiteAddresses) {
  const Scope* path = standard().scope_of("plugin:opener|open_path");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->argument, "path");
  // Whole vectors are compared, so the order of the patterns counts too.
  EXPECT_EQ(path->patterns, (std::vector<std::string>{"https://site.example/**", "https://alt.example/**"}));
  const Scope* url = standard().scope_of("plugin:opener|open_url");
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(url->patterns, (std::vector<std::string>{"mailto:*", "tel:*", "http://*", "https://*"}));
  // A granted command without a scope answers null, not an empty scope.
  EXPECT_EQ(standard().scope_of("plugin:app|version"), nullptr);
}

}  // namespace
}  // namespace velmora::bridge
