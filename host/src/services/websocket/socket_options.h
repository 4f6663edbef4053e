// `SocketOptions`: the `config` argument of "plugin:websocket|connect".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/args.h"

namespace velmora::services::websocket {

struct SocketOptions {
  std::uint64_t read_buffer_size = 128 * 1024;
  std::uint64_t write_buffer_size = 128 * 1024;
  std::optional<std::uint64_t> max_write_buffer_size;  // none: no limit
  std::uint64_t max_message_size = 64ull * 1024 * 1024;
  std::uint64_t max_frame_size = 16ull * 1024 * 1024;
  // A server-side rule of the protocol; kept so the option is accepted, it changes nothing
  // for a client.
  bool accept_unmasked_frames = false;
  // In the order given; a later pair with the same name replaces an earlier one when the
  // handshake is built.
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace velmora::services::websocket

namespace velmora::bridge {
// Reads the options argument (absent or null gives every default). A value of the wrong kind
// is refused with the bridge's invalid-args text; a header that HTTP does not allow with the
// header parser's text ("invalid HTTP header name", "failed to parse header value").
template <>
struct ArgReader<services::websocket::SocketOptions> {
  static Result<services::websocket::SocketOptions> read(const json& args, std::string_view command,
                                                         std::string_view key);
};
}  // namespace velmora::bridge

namespace velmora::services::websocket {

// Whether `name` is an HTTP field name (a token) and `value` a field value without control
// characters other than horizontal tab.
bool is_header_name(std::string_view name);
bool is_header_value(std::string_view value);

}  // namespace velmora::services::websocket
