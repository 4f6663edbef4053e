/*
 * Builds the table of window commands that the page calls by name. Each command looks its window
 * up by label when it is called, so a window that appears or goes away later is handled without
 * registering anything again. A failed lookup becomes the command's error and the operation is not
 * run. Most commands go through `add`, which turns an operation on the window into a handler; the
 * two that take a second argument are registered directly.
 */
#include "services/window/window_service.h"

#include <optional>
#include <type_traits>

#include "bridge/binder.h"

namespace velmora::embedded {
extern const std::string_view drag_region_js;
}

namespace velmora::services {

using bridge::json;
using platform::WindowControls;

namespace {

using Finder = std::function<WindowControls*(std::string_view)>;

json size_json(platform::Size size) { return json{{"width", size.width}, {"height", size.height}}; }

}  // namespace

bridge::Service window_service(std::string own_label, Finder find) {
  bridge::Service service{"window", {}, {}, {std::string(embedded::drag_region_js)}, {}};
  // Copies `own_label` and `find`, because the commands that hold this lambda run after
  // `window_service` has returned.
  auto window = [own_label, find](const std::optional<std::string>& label) -> Result<WindowControls*> {
    // Only an absent label falls back to the page's own window; an empty string is a label like
    // others and is looked up as given.
    const std::string name = label.value_or(own_label);
    if (WindowControls* found = find(name)) return found;
    return Failure{"window not found: " + name};
  };
  // Every operation names its window by `label`; `op` acts on it and may give an answer.
  auto add = [&](const std::string& name, auto op) {
    // `window` and `op` are captured by copy for the same reason: both are locals that end before
    // the first call. `add` itself may capture by reference, as it is used only while the service
    // is being built.
    bridge::add_command(service.commands, name, {"label"},
                        [window, op](const std::optional<std::string>& label) -> bridge::CommandResult {
                          auto found = window(label);
                          if (!found) return found.failure();
                          // A void result cannot be passed to `json(...)`, so the choice is made
                          // at compile time: `minimize` answers null, while `is_maximized` answers
                          // its bool.
                          if constexpr (std::is_void_v<decltype(op(**found))>) {
                            op(**found);
                            return json();
                          } else {
                            return json(op(**found));
                          }
                        });
  };

  add("minimize", [](WindowControls& w) { w.minimize(); });
  add("toggle_maximize", [](WindowControls& w) { w.toggle_maximize(); });
  add("internal_toggle_maximize", [](WindowControls& w) { w.toggle_maximize(); });
  add("unmaximize", [](WindowControls& w) { w.unmaximize(); });
  add("close", [](WindowControls& w) { w.close(); });
  add("start_dragging", [](WindowControls& w) { w.start_dragging(); });
  bridge::add_command(service.commands, "set_fullscreen", {"label", "value"},
                      [window](const std::optional<std::string>& label, bool value) -> Result<void> {
                        auto found = window(label);
                        if (!found) return found.failure();
                        (*found)->set_fullscreen(value);
                        return ok();
                      });
  // Answers with the bool that the window returns, unlike `set_fullscreen`, which answers without
  // a value on success.
  bridge::add_command(service.commands, "set_mini_player", {"label", "on"},
                      [window](const std::optional<std::string>& label, bool on) -> Result<bool> {
                        auto found = window(label);
                        if (!found) return found.failure();
                        return (*found)->set_mini_player(on);
                      });

  add("is_maximized", [](WindowControls& w) { return w.is_maximized(); });
  add("is_minimized", [](WindowControls& w) { return w.is_minimized(); });
  add("is_fullscreen", [](WindowControls& w) { return w.is_fullscreen(); });
  add("is_focused", [](WindowControls& w) { return w.is_focused(); });
  add("is_visible", [](WindowControls& w) { return w.is_visible(); });
  add("is_mini_player", [](WindowControls& w) { return w.is_mini_player(); });
  add("title", [](WindowControls& w) { return w.title(); });
  add("scale_factor", [](WindowControls& w) { return w.scale_factor(); });
  add("inner_size", [](WindowControls& w) { return size_json(w.inner_size()); });
  add("outer_size", [](WindowControls& w) { return size_json(w.outer_size()); });
  // Fixed by the window's configuration.
  for (const char* fixed : {"is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_enabled"}) {
    // The answer is constant but the label is still looked up first, so an unknown window gives an
    // error and not `true`.
    add(fixed, [](WindowControls&) { return true; });
  }
  add("is_decorated", [](WindowControls&) { return false; });
  return service;
}

}  // namespace velmora::services
