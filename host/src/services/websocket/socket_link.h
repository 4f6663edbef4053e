// One WebSocket connection on the background runtime: opening it, its reader, and sending
// frames. Everything of one connection runs on its own strand.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/command.h"
#include "services/websocket/socket_message.h"
#include "services/websocket/socket_options.h"
#include "services/websocket/socket_url.h"

namespace velmora::services::websocket {

// What the reader yields, in the order received. After `closed` or `failed` nothing follows.
struct ReaderEvents {
  std::function<void(bridge::json message)> message;          // a received frame as `SocketMessage`
  std::function<void(std::optional<CloseInfo> info)> closed;  // the server's close frame
  std::function<void(std::string failure)> failed;            // the connection failed while receiving
};

class SocketLink {
 public:
  virtual ~SocketLink() = default;
  virtual void start_reading(ReaderEvents events) = 0;
  // Sends one frame and flushes it; `done` receives the outcome.
  virtual void send(OutgoingFrame frame, std::function<void(Result<void>)> done) = 0;
};

using OpenResult = Result<std::shared_ptr<SocketLink>>;

// Resolves the host, connects, runs TLS for wss (the chain checked against the roots of
// `tls` and the certificate against the host name) and the opening handshake with the
// options' headers and limits. `done` receives the open link or the failure text.
void open_link(boost::asio::io_context& io, boost::asio::ssl::context* tls, SocketEndpoint endpoint,
               SocketOptions options, std::function<void(OpenResult)> done);

// A TLS client context that trusts exactly the PEM certificates given.
std::unique_ptr<boost::asio::ssl::context> make_tls_context(std::string_view root_certificates_pem);

}  // namespace velmora::services::websocket
