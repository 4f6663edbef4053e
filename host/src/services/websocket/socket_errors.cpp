/*
 * Turns an error code into the one line of text a page is shown. The code's category picks the
 * prefix, and the detail passed along supplies what the code cannot carry, such as the limit
 * exceeded or the HTTP status. The checks run from the specific to the general, ending in a plain
 * IO error for whatever no earlier branch claimed.
 */
#include "services/websocket/socket_errors.h"

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/websocket/error.hpp>

namespace velmora::services::websocket {

namespace {

namespace ws = boost::beast::websocket;
namespace http = boost::beast::http;

class LimitCategory final : public boost::system::error_category {
 public:
  const char* name() const noexcept override { return "velmora.websocket.limits"; }
  std::string message(int) const override { return "a configured size limit was exceeded"; }
};

// Compares categories and ignores values, so one sample code stands for its whole family of
// errors.
bool same_category(const boost::system::error_code& ec, const boost::system::error_code& like) {
  return ec.category() == like.category();
}

std::string with_code(const boost::system::error_code& ec) {
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

}  // namespace

const boost::system::error_category& limit_category() {
  // Categories without an id compare by address, so there must be a single instance for the
  // comparison in failure_text to hold.
  static const LimitCategory category;
  return category;
}

boost::system::error_code make_error_code(LimitError e) { return {static_cast<int>(e), limit_category()}; }

std::string status_text(unsigned code, std::string_view server_reason) {
  // Beast answers "<unknown-status>" for a code it does not know, and then the server's own phrase
  // is used. 401 gives "401 Unauthorized"; an unknown 799 without a phrase gives just "799".
  const auto reason = http::obsolete_reason(http::int_to_status(code));
  if (reason != "<unknown-status>") return std::to_string(code) + " " + std::string(reason);
  if (!server_reason.empty()) return std::to_string(code) + " " + std::string(server_reason);
  return std::to_string(code);
}

std::string failure_text(const boost::system::error_code& ec, const FailureDetail& detail) {
  if (ec == boost::asio::error::operation_aborted) return "Trying to work with closed connection";

  if (ec.category() == limit_category()) return "Space limit exceeded: " + detail.limit.value_or("Message too long");

  if (same_category(ec, ws::error::closed)) {
    switch (static_cast<ws::error>(ec.value())) {
      case ws::error::closed: return "Connection closed normally";
      case ws::error::message_too_big:
      case ws::error::buffer_overflow: return "Space limit exceeded: " + detail.limit.value_or("Message too long");
      case ws::error::bad_frame_payload:
      case ws::error::bad_close_payload: return "UTF-8 encoding error";
      case ws::error::upgrade_declined:
        return "HTTP error: " + detail.http_status.value_or("the server declined the upgrade");
      default: return "WebSocket protocol error: " + ec.message();
    }
  }

  if (same_category(ec, http::error::end_of_stream)) {
    if (ec == http::error::end_of_stream) return "IO error: the server closed the connection during the handshake";
    // A handshake answer beyond the parser's limits is not what a WebSocket server sends.
    if (ec == http::error::header_limit || ec == http::error::body_limit) return "Attack attempt detected";
    return "HTTP format error: " + ec.message();
  }

  if (ec.category() == boost::asio::error::get_ssl_category() ||
      ec.category() == boost::asio::ssl::error::get_stream_category()) {
    std::string text = "TLS error: " + ec.message();
    if (detail.certificate) text += ": " + *detail.certificate;
    return text;
  }

  // Asio keeps eof in a category of its own, so the system check below would miss it and the
  // library's bare message would be shown.
  if (ec == boost::asio::error::eof) return "IO error: the connection ended without a close frame";
  // Here the value is an operating system error number and worth printing. Numbers from other
  // categories, such as the resolver's, mean something within their library alone, so the last
  // line leaves them out.
  if (ec.category() == boost::system::system_category() || ec.category() == boost::system::generic_category()) {
    return "IO error: " + with_code(ec);
  }
  return "IO error: " + ec.message();
}

}  // namespace velmora::services::websocket
