#include "bridge/events.h"

#include <algorithm>
#include <cctype>

#include "bridge/args.h"

namespace velmora::bridge {

namespace {

constexpr std::string_view kBadName =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

Arg<std::string> event_arg(const json& args, std::string_view command) {
  auto name = string_arg(args, command, "event");
  if (name && !is_valid_event_name(*name)) return Arg<std::string>::refused(invalid_args(command, "event", kBadName));
  return name;
}

Arg<EventTarget> target_arg(const json& args, std::string_view command) {
  auto target = object_arg(args, command, "target");
  if (!target) return Arg<EventTarget>::refused(target.refusal());
  const json& kind = (*target).value("kind", json());
  if (kind == "Any") return EventTarget{};
  if (kind == "AnyLabel" && (*target).contains("label") && (*target)["label"].is_string()) {
    return EventTarget{EventTarget::Kind::AnyLabel, (*target)["label"].get<std::string>()};
  }
  return Arg<EventTarget>::refused(
      invalid_args(command, "target", "unknown variant " + kind.dump() + ", expected `Any` or `AnyLabel` with a label"));
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

std::uint32_t EventBus::listen(std::string event, EventTarget target, std::uint32_t handler) {
  const std::uint32_t id = next_id_++;
  listeners_.push_back({id, std::move(event), std::move(target), handler});
  return id;
}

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

HandlerTable EventBus::commands() {
  HandlerTable table;
  table["listen"] = sync([this](const json& args) {
    constexpr std::string_view cmd = "listen";
    auto event = event_arg(args, cmd);
    if (!event) return CommandResult::fail(event.refusal());
    auto target = target_arg(args, cmd);
    if (!target) return CommandResult::fail(target.refusal());
    auto handler = u32_arg(args, cmd, "handler");
    if (!handler) return CommandResult::fail(handler.refusal());
    return CommandResult::ok(listen(*event, *target, *handler));
  });
  table["unlisten"] = sync([this](const json& args) {
    constexpr std::string_view cmd = "unlisten";
    auto event = event_arg(args, cmd);
    if (!event) return CommandResult::fail(event.refusal());
    auto id = u32_arg(args, cmd, "eventId");
    if (!id) return CommandResult::fail(id.refusal());
    unlisten(*event, *id);
    return CommandResult::ok();
  });
  table["emit"] = sync([this](const json& args) {
    auto event = event_arg(args, "emit");
    if (!event) return CommandResult::fail(event.refusal());
    emit(*event, args.value("payload", json()));
    return CommandResult::ok();
  });
  table["emit_to"] = sync([this](const json& args) {
    auto event = event_arg(args, "emit_to");
    if (!event) return CommandResult::fail(event.refusal());
    auto target = target_arg(args, "emit_to");
    if (!target) return CommandResult::fail(target.refusal());
    emit(*event, args.value("payload", json()), *target);
    return CommandResult::ok();
  });
  return table;
}

}  // namespace velmora::bridge
