// The failure texts of the WebSocket bridge, from the error codes of the layers below.
#pragma once

#include <boost/system/error_code.hpp>
#include <optional>
#include <string>

namespace velmora::services::websocket {

// Raised by the stream layer that enforces the frame and message limits.
enum class LimitError { exceeded = 1 };
const boost::system::error_category& limit_category();
boost::system::error_code make_error_code(LimitError e);

// What the failing layer could say beyond its error code.
struct FailureDetail {
  std::optional<std::string> http_status;  // "401 Unauthorized" for a refused upgrade
  std::optional<std::string> limit;        // "Message too long: 20 > 10"
  std::optional<std::string> certificate;  // the certificate check's verdict
};

// "IO error: …", "TLS error: …", "WebSocket protocol error: …", "HTTP error: …", …
std::string failure_text(const boost::system::error_code& ec, const FailureDetail& detail = {});

// "401 Unauthorized": the code and its standard reason phrase (or the one the server gave).
std::string status_text(unsigned code, std::string_view server_reason);

}  // namespace velmora::services::websocket

template <>
struct boost::system::is_error_code_enum<velmora::services::websocket::LimitError> : std::true_type {};
