#include "services/websocket/socket_link.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <stdexcept>
#include <type_traits>

#include "services/websocket/frame_guard.h"
#include "services/websocket/socket_errors.h"

namespace velmora::services::websocket {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace ws = boost::beast::websocket;
using boost::system::error_code;
using tcp = net::ip::tcp;

// An open connection may stay idle for ever; the opening handshake (with resolving,
// connecting and TLS) and each frame written are bounded by the connection's `LinkLimits`.
constexpr std::size_t kControlPayloadLimit = 125;
constexpr std::size_t kCloseReasonLimit = 123;
const std::string kControlTooBig =
    "WebSocket protocol error: Control frame too big (payload must be 125 bytes or less)";
const std::string kSendAfterClose = "WebSocket protocol error: Sending after closing is not allowed";

using PlainTransport = beast::tcp_stream;
using SecureTransport = beast::ssl_stream<beast::tcp_stream>;

// Bytes a frame takes on the wire from this client (always masked).
std::uint64_t wire_size(std::uint64_t payload) {
  return payload + 2 + 4 + (payload < 126 ? 0 : payload <= 0xffff ? 2 : 8);
}

template <class Transport>
class BeastLink final : public SocketLink, public std::enable_shared_from_this<BeastLink<Transport>> {
 public:
  static constexpr bool kSecure = std::is_same_v<Transport, SecureTransport>;

  template <class... Args>
  BeastLink(SocketOptions options, LinkLimits limits, Args&&... args)
      : ws_(std::forward<Args>(args)...),
        options_(std::move(options)),
        limits_(limits),
        write_timer_(ws_.get_executor()) {
    ws_.next_layer().set_limits(options_.max_frame_size, options_.max_message_size);
  }

  ws::stream<FrameGuard<Transport>>& stream() { return ws_; }
  const SocketOptions& options() const { return options_; }
  const LinkLimits& limits() const { return limits_; }

  // Ends the connection at once (its handshake ran out of time); what waits on it fails.
  void abandon() {
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  void start_reading(ReaderEvents events) override {
    net::dispatch(ws_.get_executor(), [self = this->shared_from_this(), events = std::move(events)]() mutable {
      self->events_ = std::move(events);
      // A control frame arrives within a read and is as small as a frame gets: it never stops the reader.
      self->ws_.control_callback([raw = self.get()](ws::frame_type kind, beast::string_view payload) {
        if (kind == ws::frame_type::ping)
          raw->events_.message(FrameKind::ping, std::string(payload.data(), payload.size()));
        if (kind == ws::frame_type::pong)
          raw->events_.message(FrameKind::pong, std::string(payload.data(), payload.size()));
      });
      try {
        self->buffer_.reserve(
            static_cast<std::size_t>(std::min(self->options_.read_buffer_size, self->options_.max_message_size)));
      } catch (const std::exception&) {
        // The buffer grows as messages need it.
      }
      self->read_next();
    });
  }

  // Posted, not dispatched: when `message` answers false inside a read, the reader has
  // stopped by the time this runs.
  void resume_reading() override {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] {
      if (!self->paused_) return;
      self->paused_ = false;
      if (!self->ended_) self->read_next();
    });
  }

  void send(OutgoingFrame frame, std::function<void(Result<void>)> done) override {
    net::dispatch(ws_.get_executor(),
                  [self = this->shared_from_this(), frame = std::move(frame), done = std::move(done)]() mutable {
                    self->enqueue(std::move(frame), std::move(done));
                  });
  }

 private:
  void read_next() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, std::size_t) { self->on_read(ec); });
  }

  void on_read(error_code ec) {
    if (!ec) {
      std::string bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
      buffer_.consume(buffer_.size());
      if (events_.message(ws_.got_text() ? FrameKind::text : FrameKind::binary, std::move(bytes))) return read_next();
      paused_ = true;
      return;
    }
    ended_ = true;
    if (ec == ws::error::closed) {  // the server's close frame
      closed_by_handshake_ = true;
      return finish_with_close();
    }
    // After our own close frame the close operation reads the server's answer and the
    // waiting read ends "aborted"; the outcome is the close operation's.
    if (close_sent_ && ec == net::error::operation_aborted) {
      read_aborted_by_close_ = true;
      if (close_result_) conclude_our_close();
      return;
    }
    finish_with_failure(write_timed_out_ ? kWriteTimedOut : failure(ec));
  }

  void on_our_close(error_code ec) {
    close_result_ = ec;
    // A stopped reader has no read to end: the close operation has read up to the server's answer.
    if (paused_) {
      ended_ = true;
      return conclude_our_close();
    }
    if (read_aborted_by_close_) conclude_our_close();
  }

  void conclude_our_close() {
    if (!*close_result_) return finish_with_close();
    finish_with_failure(failure(*close_result_));
  }

  void finish_with_close() {
    if (finished_) return;
    finished_ = true;
    const ws::close_reason& reason = ws_.reason();
    std::optional<CloseInfo> info;
    if (reason.code != ws::close_code::none) {
      info = CloseInfo{reason.code, std::string(reason.reason.data(), reason.reason.size())};
    }
    events_.closed(std::move(info));
  }

  void finish_with_failure(std::string text) {
    if (finished_) return;
    finished_ = true;
    events_.failed(std::move(text));
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  struct QueuedFrame {
    OutgoingFrame frame;
    std::function<void(Result<void>)> done;
    std::uint64_t bytes = 0;  // on the wire
  };

  // Checks a frame in the order the page sent it and queues it behind the frames before it.
  void enqueue(OutgoingFrame frame, std::function<void(Result<void>)> done) {
    if (close_queued_) return done(Failure{kSendAfterClose});
    if (ended_) return done(Failure{failure(net::error::operation_aborted)});
    const bool control = frame.kind == FrameKind::ping || frame.kind == FrameKind::pong;
    if ((control && frame.payload.size() > kControlPayloadLimit) ||
        (frame.kind == FrameKind::close && frame.close && frame.close->reason.size() > kCloseReasonLimit)) {
      return done(Failure{kControlTooBig});
    }
    const std::size_t payload =
        frame.kind == FrameKind::close && frame.close ? 2 + frame.close->reason.size() : frame.payload.size();
    const std::uint64_t bytes = wire_size(payload);
    // The options' bound counts every byte not yet written; without one, a frame always fits
    // an empty queue and the host's own bound keeps a stalled server from piling up memory.
    const bool full = options_.max_write_buffer_size ? queued_bytes_ + bytes > *options_.max_write_buffer_size
                                                     : !queue_.empty() && queued_bytes_ + bytes > limits_.queued_bytes;
    if (full) return done(Failure{"Write buffer is full"});
    if (frame.kind == FrameKind::close) close_queued_ = true;
    queued_bytes_ += bytes;
    queue_.push_back({std::move(frame), std::move(done), bytes});
    if (!writing_) write_next();
  }

  void write_next() {
    if (queue_.empty()) return;
    writing_ = true;
    QueuedFrame next = std::move(queue_.front());
    queue_.pop_front();
    const std::uint64_t bytes = next.bytes;
    auto self = this->shared_from_this();
    write_now(std::move(next.frame), [self, bytes, done = std::move(next.done)](Result<void> sent) mutable {
      self->queued_bytes_ -= bytes;
      self->writing_ = false;
      done(std::move(sent));
      self->write_next();
    });
  }

  // A write the server does not take in time ends the connection: the write and the
  // reader fail with the same text.
  void arm_write_timer() {
    write_timer_.expires_after(limits_.write);
    write_timer_.async_wait([weak = this->weak_from_this()](error_code ec) {
      auto self = weak.lock();
      if (ec || !self) return;
      self->write_timed_out_ = true;
      self->abandon();
    });
  }

  void write_now(OutgoingFrame frame, std::function<void(Result<void>)> done) {
    if (ended_) return done(Failure{write_timed_out_ ? kWriteTimedOut : failure(net::error::operation_aborted)});
    arm_write_timer();
    auto self = this->shared_from_this();
    auto finish = [self, done = std::move(done)](error_code ec) mutable {
      self->write_timer_.cancel();
      if (!ec) return done(ok());
      done(Failure{self->write_timed_out_ ? kWriteTimedOut : self->failure(ec)});
    };
    switch (frame.kind) {
      case FrameKind::text:
      case FrameKind::binary: {
        auto bytes = std::make_shared<std::string>(std::move(frame.payload));
        ws_.text(frame.kind == FrameKind::text);
        ws_.async_write(net::buffer(*bytes),
                        [bytes, finish = std::move(finish)](error_code ec, std::size_t) mutable { finish(ec); });
        return;
      }
      case FrameKind::ping:
      case FrameKind::pong: {
        const ws::ping_data data(frame.payload.begin(), frame.payload.end());
        if (frame.kind == FrameKind::ping)
          ws_.async_ping(data, std::move(finish));
        else
          ws_.async_pong(data, std::move(finish));
        return;
      }
      case FrameKind::close: {
        ws::close_reason reason;
        if (frame.close) {
          reason.code = frame.close->code;
          reason.reason.assign(frame.close->reason.data(), frame.close->reason.size());
        }
        close_sent_ = true;
        ws_.async_close(reason, [self, finish = std::move(finish)](error_code ec) mutable {
          self->on_our_close(ec);
          // The server's close frame got to the reader first: the connection closed cleanly.
          if (ec == net::error::operation_aborted && self->closed_by_handshake_) ec = {};
          finish(ec);
        });
        return;
      }
    }
  }

 public:
  std::string failure(error_code ec, FailureDetail detail = {}) {
    detail.limit = ws_.next_layer().breach();
    if constexpr (kSecure) {
      const long verdict = SSL_get_verify_result(ws_.next_layer().next_layer().native_handle());
      if (verdict != X509_V_OK) detail.certificate = X509_verify_cert_error_string(verdict);
    }
    return failure_text(ec, detail);
  }

 private:
  ws::stream<FrameGuard<Transport>> ws_;
  SocketOptions options_;
  LinkLimits limits_;
  beast::flat_buffer buffer_;
  ReaderEvents events_;
  std::deque<QueuedFrame> queue_;   // behind the frame being written
  std::uint64_t queued_bytes_ = 0;  // of the queue and the frame being written
  bool writing_ = false;
  bool close_queued_ = false;  // the page asked for a close frame; nothing may follow it
  bool write_timed_out_ = false;
  net::steady_timer write_timer_;
  bool paused_ = false;                 // the reader waits for resume_reading()
  bool ended_ = false;                  // the reader has stopped for good
  bool finished_ = false;               // `closed` or `failed` was reported
  bool close_sent_ = false;             // the page sent a close frame
  bool closed_by_handshake_ = false;    // the reader received the server's close frame
  bool read_aborted_by_close_ = false;  // the reader stopped for our close operation
  std::optional<error_code> close_result_;
};

// Resolve, connect, TLS for wss, then the opening handshake.
template <class Transport>
class Opening : public std::enable_shared_from_this<Opening<Transport>> {
 public:
  Opening(std::shared_ptr<BeastLink<Transport>> link, SocketEndpoint endpoint, std::function<void(OpenResult)> done)
      : link_(std::move(link)),
        resolver_(link_->stream().get_executor()),
        deadline_(link_->stream().get_executor()),
        endpoint_(std::move(endpoint)),
        done_(std::move(done)) {}

  // One deadline for every step of the opening: a server that stalls any of them fails
  // the connect when the handshake limit has passed since the start, not later.
  void start() {
    deadline_.expires_after(link_->limits().handshake);
    deadline_.async_wait([self = this->shared_from_this()](error_code ec) {
      if (ec || self->finished_) return;
      self->timed_out_ = true;
      self->resolver_.cancel();
      self->link_->abandon();
    });
    resolver_.async_resolve(endpoint_.host, endpoint_.port,
                            [self = this->shared_from_this()](error_code ec, tcp::resolver::results_type results) {
                              self->on_resolved(ec, std::move(results));
                            });
  }

 private:
  beast::tcp_stream& transport() { return beast::get_lowest_layer(link_->stream()); }

  void on_resolved(error_code ec, tcp::resolver::results_type results) {
    if (ec) return fail(ec);
    transport().async_connect(
        results, [self = this->shared_from_this()](error_code ec, const tcp::endpoint&) { self->on_connected(ec); });
  }

  void on_connected(error_code ec) {
    if (ec) return fail(ec);
    if constexpr (BeastLink<Transport>::kSecure) {
      auto& tls = link_->stream().next_layer().next_layer();
      if (!check_server_name(tls.native_handle())) return fail(net::error::invalid_argument);
      tls.async_handshake(net::ssl::stream_base::client, [self = this->shared_from_this()](error_code ec) {
        if (ec) return self->fail(ec);
        self->upgrade();
      });
    } else {
      upgrade();
    }
  }

  // The certificate must name the host we asked for: a DNS name (also sent as SNI) or an IP address.
  bool check_server_name(SSL* ssl) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    error_code not_an_address;
    net::ip::make_address(endpoint_.host, not_an_address);
    if (!not_an_address) return X509_VERIFY_PARAM_set1_ip_asc(param, endpoint_.host.c_str()) == 1;
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, endpoint_.host.c_str()) == 1 &&
           X509_VERIFY_PARAM_set1_host(param, endpoint_.host.c_str(), 0) == 1;
  }

  void upgrade() {
    auto& stream = link_->stream();
    const SocketOptions& options = link_->options();
    // The stream's own bound serves the closing handshake; the opening one has the deadline.
    stream.set_option(ws::stream_base::timeout{link_->limits().handshake, ws::stream_base::none(), false});
    stream.set_option(ws::stream_base::decorator([headers = options.headers](ws::request_type& request) {
      request.erase(beast::http::field::user_agent);
      for (const auto& [name, value] : headers) request.set(name, value);
    }));
    stream.read_message_max(static_cast<std::size_t>(options.max_message_size));
    stream.auto_fragment(false);
    stream.write_buffer_bytes(static_cast<std::size_t>(
        std::max<std::uint64_t>(8, std::min<std::uint64_t>(options.write_buffer_size, 1u << 30))));
    stream.async_handshake(answer_, endpoint_.host_header, endpoint_.target,
                           [self = this->shared_from_this()](error_code ec) {
                             if (ec) return self->fail(ec);
                             self->finish(std::shared_ptr<SocketLink>(self->link_));
                           });
  }

  void fail(error_code ec) {
    if (timed_out_) return finish(Failure{link_->failure(beast::error::timeout)});
    FailureDetail detail;
    if (ec == ws::error::upgrade_declined) detail.http_status = status_text(answer_.result_int(), answer_.reason());
    if (ec == net::error::invalid_argument) return finish(Failure{"URL error: the host name cannot be checked"});
    finish(Failure{link_->failure(ec, std::move(detail))});
  }

  void finish(OpenResult result) {
    if (finished_) return;
    finished_ = true;
    deadline_.cancel();
    done_(std::move(result));
  }

  std::shared_ptr<BeastLink<Transport>> link_;
  tcp::resolver resolver_;
  net::steady_timer deadline_;
  bool finished_ = false;
  bool timed_out_ = false;
  SocketEndpoint endpoint_;
  ws::response_type answer_;
  std::function<void(OpenResult)> done_;
};

}  // namespace

const std::string kWriteTimedOut = "IO error: the server stopped taking data (writing timed out)";

void open_link(net::io_context& io, net::ssl::context* tls, SocketEndpoint endpoint, SocketOptions options,
               LinkLimits limits, std::function<void(OpenResult)> done) {
  auto strand = net::make_strand(io);
  if (endpoint.secure) {
    if (!tls) return done(Failure{"TLS error: no root certificates are available"});
    auto link = std::make_shared<BeastLink<SecureTransport>>(std::move(options), limits, strand, *tls);
    auto opening = std::make_shared<Opening<SecureTransport>>(std::move(link), std::move(endpoint), std::move(done));
    return net::dispatch(strand, [opening] { opening->start(); });
  }
  auto link = std::make_shared<BeastLink<PlainTransport>>(std::move(options), limits, strand);
  auto opening = std::make_shared<Opening<PlainTransport>>(std::move(link), std::move(endpoint), std::move(done));
  net::dispatch(strand, [opening] { opening->start(); });
}

std::unique_ptr<net::ssl::context> make_tls_context(std::string_view root_certificates_pem) {
  auto context = std::make_unique<net::ssl::context>(net::ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  context->set_verify_mode(net::ssl::verify_peer);
  error_code ec;
  context->add_certificate_authority(net::buffer(root_certificates_pem.data(), root_certificates_pem.size()), ec);
  if (ec || root_certificates_pem.empty()) {
    throw std::runtime_error("the root certificate list cannot be loaded: " + (ec ? ec.message() : "it is empty"));
  }
  return context;
}

}  // namespace velmora::services::websocket
