// `SocketMessage`: frames as JSON between page and host, {"type": ..., "data": ...}.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/args.h"

namespace velmora::services::websocket {

enum class FrameKind { text, binary, ping, pong, close };

// `SocketCloseInfo`.
struct CloseInfo {
  std::uint16_t code = 0;
  std::string reason;
  bool operator==(const CloseInfo&) const = default;
};

// A frame the page asks to send.
struct OutgoingFrame {
  FrameKind kind = FrameKind::text;
  std::string payload;             // the text, or the bytes of Binary/Ping/Pong
  std::optional<CloseInfo> close;  // Close only; none sends a close frame without payload
};

// Frames received from the server, as the page receives them.
bridge::json text_message(std::string_view text);
bridge::json bytes_message(FrameKind kind, std::string_view bytes);  // Binary, Ping or Pong
// The same message with its data still to fill in: the bytes cross to the page on their own.
bridge::json bytes_envelope(FrameKind kind);
bridge::json close_message(const std::optional<CloseInfo>& info);

}  // namespace velmora::services::websocket

namespace velmora::bridge {
// Reads a frame to send with the bridge's invalid-args texts: a type that is none of the
// five kinds, or data of the wrong form, is refused.
template <>
struct ArgReader<services::websocket::OutgoingFrame> {
  static Result<services::websocket::OutgoingFrame> read(const json& args, std::string_view command,
                                                         std::string_view key);
};
}  // namespace velmora::bridge
