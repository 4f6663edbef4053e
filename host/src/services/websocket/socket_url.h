// Where a WebSocket URL points: the parts needed to connect and to write the handshake.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::services::websocket {

struct SocketEndpoint {
  bool secure = false;      // wss
  std::string host;         // for the resolver and the certificate check (no brackets)
  std::string port;         // decimal
  std::string host_header;  // the Host field: host, with ":port" when it is not the default
  std::string target;       // path and query, at least "/"
};

// The endpoint, or the failure text beginning with "URL error: ".
Result<SocketEndpoint> parse_socket_url(std::string_view url);

}  // namespace velmora::services::websocket
