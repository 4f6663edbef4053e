// One WebSocket connection on the background runtime: opening it, its reader, and sending
// frames. Everything of one connection runs on its own strand.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <cstdint>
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
  // A received text, binary, ping or pong frame: the text, or the bytes. Answers whether to
  // read on: after false the reader reads nothing more (the server's data waits in the
  // network) until resume_reading().
  std::function<bool(FrameKind kind, std::string payload)> message;
  std::function<void(std::optional<CloseInfo> info)> closed;  // the server's close frame
  std::function<void(std::string failure)> failed;            // the connection failed while receiving
};

// The bounds of one connection's own work; a connection that exceeds one fails alone.
struct LinkLimits {
  // Resolving, connecting, TLS and the opening handshake together.
  std::chrono::milliseconds handshake{30000};
  // How long the server may take to accept one frame; then the connection fails.
  std::chrono::milliseconds write{30000};
  // Bytes waiting behind the frame being written, when the options set no write buffer bound.
  std::uint64_t queued_bytes = 256ull * 1024 * 1024;
};

// "IO error: …" of a connection whose server stopped taking frames.
extern const std::string kWriteTimedOut;

class SocketLink {
 public:
  virtual ~SocketLink() = default;
  virtual void start_reading(ReaderEvents events) = 0;
  // Any thread. Reads on after `message` answered false; otherwise does nothing.
  virtual void resume_reading() = 0;
  // Queues one frame behind those sent before it, writes and flushes it; `done` receives
  // the outcome. Sends of one connection go out in order; a connection never waits for another.
  virtual void send(OutgoingFrame frame, std::function<void(Result<void>)> done) = 0;
};

using OpenResult = Result<std::shared_ptr<SocketLink>>;

// Resolves the host, connects, runs TLS for wss (the chain checked against the roots of
// `tls` and the certificate against the host name) and the opening handshake with the
// options' headers and limits. `done` receives the open link or the failure text.
void open_link(boost::asio::io_context& io, boost::asio::ssl::context* tls, SocketEndpoint endpoint,
               SocketOptions options, LinkLimits limits, std::function<void(OpenResult)> done);

// A TLS client context that trusts exactly the PEM certificates given.
std::unique_ptr<boost::asio::ssl::context> make_tls_context(std::string_view root_certificates_pem);

}  // namespace velmora::services::websocket
