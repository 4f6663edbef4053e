/*
 * Runs window commands by name with JSON arguments and checks both the reply and what happened to
 * the window. Each test builds a service from its own label, "main", and a lookup that turns a
 * label into a window pointer, then passes entries of the service's command table to `call`.
 * Successful calls end in a fake window that logs them in order, so a test can compare the whole
 * log. Refused calls are checked by their exact error text and by the log staying as it was.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "services/window/window_service.h"

namespace velmora::services {
namespace {

using velmora::testing::call;

// Only methods that act on the window write to `ops`; the const queries leave it alone, so tests
// can mix queries in without disturbing the expected log.
struct FakeWindow : platform::WindowControls {
  std::vector<std::string> ops;
  bool maximized = false;
  bool mini = false;
  void minimize() override { ops.push_back("minimize"); }
  void toggle_maximize() override {
    maximized = !maximized;
    ops.push_back("toggle_maximize");
  }
  void unmaximize() override {
    maximized = false;
    ops.push_back("unmaximize");
  }
  void close() override { ops.push_back("close"); }
  void set_fullscreen(bool on) override { ops.push_back(on ? "fullscreen on" : "fullscreen off"); }
  void start_dragging() override { ops.push_back("start_dragging"); }
  // The reply is the state after the change, and `is_mini_player` reads the same field, so the two
  // agree.
  bool set_mini_player(bool on) override {
    ops.push_back(on ? "mini on" : "mini off");
    mini = on;
    return mini;
  }
  bool is_maximized() const override { return maximized; }
  bool is_minimized() const override { return false; }
  bool is_fullscreen() const override { return false; }
  bool is_focused() const override { return true; }
  bool is_visible() const override { return true; }
  bool is_mini_player() const override { return mini; }
  std::string title() const override { return "velmora"; }
  double scale_factor() const override { return 1; }
  // Width and height differ, so a reply that swapped them would not match.
  platform::Size inner_size() const override { return {1024, 650}; }
  platform::Size outer_size() const override { return {1024, 650}; }
};

TEST(WindowService, OperationsReachTheNamedWindow) {
  FakeWindow window;
  // The lookup holds `window` by reference, so the window is declared first and outlives the
  // service. Any label but "main" gives null.
  auto service = window_service("main", [&](std::string_view label) { return label == "main" ? &window : nullptr; });
  const bridge::json main = {{"label", "main"}};
  for (const char* op : {"minimize", "toggle_maximize", "unmaximize", "close"}) {
    EXPECT_TRUE(call(service.commands[op], main).has_value()) << op;
  }
  // The drag-region script sends no label: its own window is meant.
  EXPECT_TRUE(call(service.commands["start_dragging"], bridge::json::object()).has_value());
  // `maximized` goes true with the first toggle, false with `unmaximize`, and true again here,
  // which is why the next query expects true.
  EXPECT_TRUE(call(service.commands["internal_toggle_maximize"], bridge::json::object()).has_value());
  EXPECT_EQ(call(service.commands["is_maximized"], main).value(), true);
  EXPECT_TRUE(call(service.commands["set_fullscreen"], {{"label", "main"}, {"value", true}}).has_value());
  // The internal command logs the same "toggle_maximize" as the public one, and the `is_maximized`
  // query between them and fullscreen adds no entry.
  EXPECT_EQ(window.ops, (std::vector<std::string>{"minimize", "toggle_maximize", "unmaximize", "close",
                                                  "start_dragging", "toggle_maximize", "fullscreen on"}));
  EXPECT_EQ(call(service.commands["inner_size"], main).value(), (bridge::json{{"width", 1024}, {"height", 650}}));
  EXPECT_EQ(call(service.commands["is_decorated"], main).value(), false);
}

// The mini player's command answers the state the window is in afterwards, which the page follows.
TEST(WindowService, MiniPlayerAnswersTheNewState) {
  FakeWindow window;
  auto service = window_service("main", [&](std::string_view label) { return label == "main" ? &window : nullptr; });
  const bridge::json main = {{"label", "main"}};
  EXPECT_EQ(call(service.commands["is_mini_player"], main).value(), false);
  EXPECT_EQ(call(service.commands["set_mini_player"], {{"label", "main"}, {"on", true}}).value(), true);
  EXPECT_EQ(call(service.commands["is_mini_player"], main).value(), true);
  EXPECT_EQ(call(service.commands["set_mini_player"], {{"label", "main"}, {"on", false}}).value(), false);
  EXPECT_EQ(window.ops, (std::vector<std::string>{"mini on", "mini off"}));

  EXPECT_EQ(call(service.commands["set_mini_player"], {{"label", "main"}}).error(),
            "invalid args `on` for command `set_mini_player`: command set_mini_player missing required key on");
  EXPECT_EQ(call(service.commands["set_mini_player"], {{"label", "main"}, {"on", "yes"}}).error(),
            "invalid args `on` for command `set_mini_player`: invalid type: string \"yes\", expected a boolean");
  // `on` is valid here, so the unknown label alone causes the error.
  EXPECT_EQ(call(service.commands["set_mini_player"], {{"label", "other"}, {"on", true}}).error(),
            "window not found: other");
  // The two entries are the earlier on and off; the three failed calls added none.
  EXPECT_EQ(window.ops.size(), 2u) << "a refused call reaches no window";
}

TEST(WindowService, BadLabelsAndValuesAreRefused) {
  FakeWindow window;
  auto service = window_service("main", [&](std::string_view label) { return label == "main" ? &window : nullptr; });
  EXPECT_EQ(call(service.commands["minimize"], {{"label", "other"}}).error(), "window not found: other");
  // A label of the wrong type is reported as a bad argument, not as a window that was not found.
  EXPECT_EQ(call(service.commands["minimize"], {{"label", 3}}).error(),
            "invalid args `label` for command `minimize`: invalid type: integer `3`, expected a string");
  EXPECT_EQ(call(service.commands["set_fullscreen"], {{"label", "main"}}).error(),
            "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing required key value");
  EXPECT_TRUE(window.ops.empty());
  EXPECT_EQ(service.page_scripts.size(), 1u);  // the drag-region script
}

}  // namespace
}  // namespace velmora::services
