#include "services/websocket/socket_url.h"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cctype>
#include <cstdint>
#include <optional>

namespace velmora::services::websocket {

namespace {

// The decimal port 0-65535 (leading zeros allowed), or nullopt.
std::optional<std::uint16_t> port_number(std::string_view digits) {
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 0xffff) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

Result<SocketEndpoint> parse_socket_url(std::string_view text) {
  auto parsed = boost::urls::parse_uri(text);
  if (!parsed) return Failure{"URL error: " + parsed.error().message()};
  const boost::urls::url_view url = *parsed;

  SocketEndpoint endpoint;
  const auto scheme = url.scheme_id();
  if (scheme == boost::urls::scheme::wss)
    endpoint.secure = true;
  else if (scheme != boost::urls::scheme::ws)
    return Failure{"URL error: URL scheme not supported"};
  if (!url.has_authority() || url.encoded_host().empty()) return Failure{"URL error: No host name in the URL"};
  if (url.has_userinfo()) return Failure{"URL error: credentials in a WebSocket URL are not supported"};
  if (url.has_fragment()) return Failure{"URL error: a WebSocket URL has no fragment"};

  // IPv6 literals without their brackets for the resolver; Host keeps the written form.
  // Host names compare without case; keep them in lower case as a browser would.
  const bool ipv6 = url.host_type() == boost::urls::host_type::ipv6;
  endpoint.host = ipv6 ? std::string(url.encoded_host_address()) : std::string(url.host());
  for (char& c : endpoint.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string default_port = endpoint.secure ? "443" : "80";
  if (url.has_port() && !url.port().empty()) {
    // Read from the digits: the parser's port number wraps above 65535.
    const auto port = port_number(url.port());
    if (!port) return Failure{"URL error: invalid port number"};
    endpoint.port = std::to_string(*port);
  } else {
    endpoint.port = default_port;
  }
  endpoint.host_header = ipv6 ? "[" + endpoint.host + "]" : endpoint.host;
  if (endpoint.port != default_port) endpoint.host_header += ":" + endpoint.port;
  endpoint.target = url.encoded_path().empty() ? "/" : std::string(url.encoded_path());
  if (url.has_query()) endpoint.target += "?" + std::string(url.encoded_query());
  return endpoint;
}

}  // namespace velmora::services::websocket
