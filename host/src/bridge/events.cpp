/*
 * Keeps the page's event listeners and delivers host or page emissions to them through the
 * `PageSink`. The argument readers check event names and targets before a command reaches the bus.
 * One bus serves one window, so both the emission's target and each listener's target are compared
 * with the same label.
 */
#include "bridge/events.h"

#include <algorithm>
#include <cctype>

#include "bridge/binder.h"

namespace velmora::bridge {

namespace {

constexpr std::string_view kBadName = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

}  // namespace

Result<EventName> ArgReader<EventName>::read(const json& args, std::string_view command, std::string_view key) {
  auto name = ArgReader<std::string>::read(args, command, key);
  if (!name) return name.failure();
  if (!is_valid_event_name(*name)) return Failure{invalid_args(command, key, kBadName)};
  return EventName{std::move(*name)};
}

Result<EventTarget> ArgReader<EventTarget>::read(const json& args, std::string_view command, std::string_view key) {
  auto target = ArgReader<JsonObject>::read(args, command, key);
  if (!target) return target.failure();
  const json& object = target->value;
  // A missing `kind` reads as null, which matches neither variant and appears as `null` in the
  // refusal.
  const json& kind = object.value("kind", json());
  if (kind == "Any") return EventTarget{};
  if (kind == "AnyLabel" && object.contains("label") && object["label"].is_string()) {
    return EventTarget{EventTarget::Kind::AnyLabel, object["label"].get<std::string>()};
  }
  return Failure{
      invalid_args(command, key, "unknown variant " + kind.dump() + ", expected `Any` or `AnyLabel` with a label")};
}

// The empty name needs its own test, since `all_of` is true for an empty range. Taking `unsigned
// char` matters because `isalnum` is undefined for negative values. "app/ready:1" passes; "app
// ready" fails on the space.
bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

// Ids count up from 0 across all events, and forgetting the listeners does not restart the count,
// so a stale id does not hit a newer listener.
std::uint32_t EventBus::listen(std::string event, EventTarget target, std::uint32_t handler) {
  const std::uint32_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(target), handler});
  return id;
}

// Both id and event must match; otherwise nothing is removed and no error is reported.
void EventBus::unlisten(std::string_view event, std::uint32_t listener_id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == listener_id && l.event == event; });
}

void EventBus::emit(std::string_view event, const json& payload, const EventTarget& to) {
  if (!to.reaches(window_label_)) return;
  // Copy first: a page callback cannot change the list synchronously, but keep emission
  // independent of the container anyway.
  std::vector<Listener> matching;
  for (const auto& l : listeners_) {
    if (l.event == event && l.target.reaches(window_label_)) matching.push_back(l);
  }
  for (const auto& l : matching) {
    page_->run_callback(l.handler, json{{"event", std::string(event)}, {"id", l.id}, {"payload", payload}});
  }
}

// The handlers capture `this`, so the bus must stay at its address for as long as the table is in
// use. The number `listen` returns is the one `unlisten` takes as `eventId`.
HandlerTable EventBus::commands() {
  HandlerTable table;
  add_command(table, "listen", {"event", "target", "handler"},
              [this](EventName event, EventTarget target, std::uint32_t handler) {
                return listen(std::move(event.text), std::move(target), handler);
              });
  add_command(table, "unlisten", {"event", "eventId"},
              [this](const EventName& event, std::uint32_t id) { unlisten(event.text, id); });
  add_command(table, "emit", {"event", "payload"},
              [this](const EventName& event, const json& payload) { emit(event.text, payload); });
  add_command(table, "emit_to", {"event", "target", "payload"},
              [this](const EventName& event, const EventTarget& target, const json& payload) {
                emit(event.text, payload, target);
              });
  return table;
}

}  // namespace velmora::bridge
