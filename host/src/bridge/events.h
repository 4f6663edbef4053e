// Host events: page listeners registered with "plugin:event|listen" and emission to them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/args.h"
#include "bridge/command.h"
#include "bridge/page_sink.h"

namespace velmora::bridge {

// Which windows an emission or a listener is meant for.
struct EventTarget {
  enum class Kind { Any, AnyLabel };
  Kind kind = Kind::Any;
  std::string label;

  bool reaches(std::string_view window_label) const { return kind == Kind::Any || label == window_label; }
};

class EventBus {
 public:
  EventBus(PageSink& page, std::string window_label) : page_(&page), window_label_(std::move(window_label)) {}

  std::uint32_t listen(std::string event, EventTarget target, std::uint32_t handler);
  void unlisten(std::string_view event, std::uint32_t listener_id);
  // Delivers `{event, id, payload}` to every listener of `event` whose target reaches the
  // window and that the emission's target reaches.
  void emit(std::string_view event, const json& payload, const EventTarget& to = {});
  std::size_t listener_count() const { return listeners_.size(); }
  // Forgets every listener (their page has unloaded).
  void forget_listeners() { listeners_.clear(); }

  // The command handlers of the `event` service.
  HandlerTable commands();

 private:
  struct Listener {
    std::uint32_t id;
    std::string event;
    EventTarget target;
    std::uint32_t handler;
  };
  PageSink* page_;
  std::string window_label_;
  std::uint32_t next_id_ = 0;
  std::vector<Listener> listeners_;
};

// Event names may hold only letters, digits, "-", "/", ":" and "_".
bool is_valid_event_name(std::string_view name);

// An `event` argument: a valid event name.
struct EventName {
  std::string text;
};
template <>
struct ArgReader<EventName> {
  static Result<EventName> read(const json& args, std::string_view command, std::string_view key);
};
// A `target` argument: {"kind": "Any"} or {"kind": "AnyLabel", "label": ...}.
template <>
struct ArgReader<EventTarget> {
  static Result<EventTarget> read(const json& args, std::string_view command, std::string_view key);
};

}  // namespace velmora::bridge
