/*
 * Turns the page's JSON frames into OutgoingFrame values and received frames back into JSON. On
 * the way in, ArgReader::read looks the type name up in kKinds and, except for text, hands the
 * data to read_bytes or read_close. These return a bare detail text or nullopt, and only the
 * reader wraps that detail into a refusal naming the command and key. On the way out, the message
 * builders produce the same type and data shape.
 */
#include "services/websocket/socket_message.h"

#include <algorithm>
#include <array>

namespace velmora::services::websocket {

using bridge::json;
using bridge::type_mismatch;

namespace {

// Serves both directions, lookup by name and by kind. The names also stand as literals in the
// unknown-variant text, text_message and close_message, so a change here must be repeated there.
constexpr std::array<std::pair<std::string_view, FrameKind>, 5> kKinds = {{
    {"Text", FrameKind::text},
    {"Binary", FrameKind::binary},
    {"Ping", FrameKind::ping},
    {"Pong", FrameKind::pong},
    {"Close", FrameKind::close},
}};

std::string_view kind_name(FrameKind kind) {
  for (const auto& [name, k] : kKinds) {
    if (k == kind) return name;
  }
  return "Text";
}

// An array of byte values, or the decoder's detail of what is wrong with it.
std::optional<std::string> read_bytes(const json& data, std::string& out) {
  if (!data.is_array()) return type_mismatch(data, "a sequence");
  out.reserve(data.size());
  for (const json& item : data) {
    if (!item.is_number_integer()) return type_mismatch(item, "u8");
    // Anything unsigned above 255 becomes 256 before the conversion to signed, so a huge number
    // cannot wrap. 300 turns into 256 and is refused below, while the text still quotes 300
    // because it dumps the item itself.
    const std::int64_t value =
        item.is_number_unsigned() && item.get<std::uint64_t>() > 255 ? 256 : item.get<std::int64_t>();
    if (value < 0 || value > 255) return "invalid value: integer `" + item.dump() + "`, expected u8";
    out.push_back(static_cast<char>(value));
  }
  return std::nullopt;
}

// Null data leaves `out` empty, which means a close frame without payload. Otherwise both members
// are required, and `out` is set only once every check has passed.
std::optional<std::string> read_close(const json& data, std::optional<CloseInfo>& out) {
  if (data.is_null()) return std::nullopt;
  if (!data.is_object()) return type_mismatch(data, "struct CloseFrame");
  auto code = data.find("code");
  if (code == data.end()) return "missing field `code`";
  auto reason = data.find("reason");
  if (reason == data.end()) return "missing field `reason`";
  if (!code->is_number_integer()) return type_mismatch(*code, "u16");
  // Same clamp as for bytes: 70000 becomes 65536 and fails the range check, 65535 passes.
  const std::int64_t value =
      code->is_number_unsigned() && code->get<std::uint64_t>() > 0xffff ? 0x10000 : code->get<std::int64_t>();
  if (value < 0 || value > 0xffff) return "invalid value: integer `" + code->dump() + "`, expected u16";
  if (!reason->is_string()) return type_mismatch(*reason, "a string");
  out = CloseInfo{static_cast<std::uint16_t>(value), reason->get<std::string>()};
  return std::nullopt;
}

json byte_array(std::string_view bytes) {
  json out = json::array();
  // Without the cast, byte 0xff would come out as -1 where char is signed; it has to be 255.
  for (char c : bytes) out.push_back(static_cast<unsigned char>(c));
  return out;
}

}  // namespace

}  // namespace velmora::services::websocket

namespace velmora::bridge {

using services::websocket::OutgoingFrame;

Result<OutgoingFrame> ArgReader<OutgoingFrame>::read(const json& args, std::string_view command, std::string_view key) {
  using namespace services::websocket;
  auto message = ArgReader<JsonObject>::read(args, command, key);
  if (!message) return message.failure();
  const json* object = &message->value;
  auto refuse = [&](const std::string& detail) { return Failure{invalid_args(command, key, detail)}; };

  auto type = object->find("type");
  if (type == object->end()) return refuse("missing field `type`");
  if (!type->is_string()) return refuse(type_mismatch(*type, "variant identifier"));
  const auto name = type->get<std::string>();
  // The match is exact, so "text" in lower case is refused.
  const auto known = std::find_if(kKinds.begin(), kKinds.end(), [&](const auto& k) { return k.first == name; });
  if (known == kKinds.end()) {
    return refuse("unknown variant `" + name + "`, expected one of `Text`, `Binary`, `Ping`, `Pong`, `Close`");
  }
  // The member must be present even for Close: a null there is accepted, leaving it out is not.
  auto data = object->find("data");
  if (data == object->end()) return refuse("missing field `data`");

  OutgoingFrame frame;
  frame.kind = known->second;
  std::optional<std::string> problem;
  switch (frame.kind) {
    case FrameKind::text:
      if (!data->is_string())
        problem = type_mismatch(*data, "a string");
      else
        frame.payload = data->get<std::string>();
      break;
    case FrameKind::binary:
    case FrameKind::ping:
    case FrameKind::pong: problem = read_bytes(*data, frame.payload); break;
    case FrameKind::close: problem = read_close(*data, frame.close); break;
  }
  // Bytes read before a bad item may already be in the payload; returning here drops the whole
  // frame.
  if (problem) return refuse(*problem);
  return frame;
}

}  // namespace velmora::bridge

namespace velmora::services::websocket {

json text_message(std::string_view text) { return json{{"type", "Text"}, {"data", text}}; }

json bytes_message(FrameKind kind, std::string_view bytes) {
  return json{{"type", kind_name(kind)}, {"data", byte_array(bytes)}};
}

json bytes_envelope(FrameKind kind) { return json{{"type", kind_name(kind)}, {"data", nullptr}}; }

json close_message(const std::optional<CloseInfo>& info) {
  if (!info) return json{{"type", "Close"}, {"data", nullptr}};
  // The inner braces become an object because each element is a pair starting with a string.
  return json{{"type", "Close"}, {"data", {{"code", info->code}, {"reason", info->reason}}}};
}

}  // namespace velmora::services::websocket
