#include "services/window/window_service.h"

#include "app/identity.h"
#include "bridge/args.h"
#include "bridge/page_scripts.h"

namespace velmora::services {

using bridge::CommandResult;
using bridge::json;
using platform::WindowControls;

namespace {

using Finder = std::function<WindowControls*(std::string_view)>;
using Operation = std::function<CommandResult(WindowControls&, const json& args)>;

// Every operation names its window by `label`; the drag-region script sends none and
// means its own window.
bridge::Handler on_window(Finder find, std::string command, Operation op) {
  return bridge::sync([find, command, op](const json& args) {
    auto label = bridge::optional_string_arg(args, command, "label");
    if (!label) return CommandResult::fail(label.refusal());
    const std::string name = label->value_or(std::string(app::kMainWindowLabel));
    WindowControls* window = find(name);
    if (!window) return CommandResult::fail("window not found: " + name);
    return op(*window, args);
  });
}

CommandResult done() { return CommandResult::ok(); }

json size_json(platform::Size size) { return json{{"width", size.width}, {"height", size.height}}; }

}  // namespace

bridge::Service window_service(Finder find) {
  bridge::Service service{"window", {}, {}, {bridge::drag_region_script()}};
  auto add = [&](const std::string& name, Operation op) { service.commands[name] = on_window(find, name, std::move(op)); };

  add("minimize", [](WindowControls& w, const json&) { return w.minimize(), done(); });
  add("toggle_maximize", [](WindowControls& w, const json&) { return w.toggle_maximize(), done(); });
  add("internal_toggle_maximize", [](WindowControls& w, const json&) { return w.toggle_maximize(), done(); });
  add("unmaximize", [](WindowControls& w, const json&) { return w.unmaximize(), done(); });
  add("close", [](WindowControls& w, const json&) { return w.close(), done(); });
  add("start_dragging", [](WindowControls& w, const json&) { return w.start_dragging(), done(); });
  add("set_fullscreen", [](WindowControls& w, const json& args) {
    auto value = bridge::bool_arg(args, "set_fullscreen", "value");
    if (!value) return CommandResult::fail(value.refusal());
    w.set_fullscreen(*value);
    return done();
  });

  add("is_maximized", [](WindowControls& w, const json&) { return CommandResult::ok(w.is_maximized()); });
  add("is_minimized", [](WindowControls& w, const json&) { return CommandResult::ok(w.is_minimized()); });
  add("is_fullscreen", [](WindowControls& w, const json&) { return CommandResult::ok(w.is_fullscreen()); });
  add("is_focused", [](WindowControls& w, const json&) { return CommandResult::ok(w.is_focused()); });
  add("is_visible", [](WindowControls& w, const json&) { return CommandResult::ok(w.is_visible()); });
  add("title", [](WindowControls& w, const json&) { return CommandResult::ok(w.title()); });
  add("scale_factor", [](WindowControls& w, const json&) { return CommandResult::ok(w.scale_factor()); });
  add("inner_size", [](WindowControls& w, const json&) { return CommandResult::ok(size_json(w.inner_size())); });
  add("outer_size", [](WindowControls& w, const json&) { return CommandResult::ok(size_json(w.outer_size())); });
  // Fixed by the window's configuration.
  for (const char* fixed : {"is_resizable", "is_maximizable", "is_minimizable", "is_closable", "is_enabled"}) {
    add(fixed, [](WindowControls&, const json&) { return CommandResult::ok(true); });
  }
  add("is_decorated", [](WindowControls&, const json&) { return CommandResult::ok(false); });
  return service;
}

}  // namespace velmora::services
