/*
 * Accepts WebSocket connections on a loopback port and runs the test's script against each one.
 * One thread accepts; each connection gets a thread that does the TLS handshake if an identity was
 * given, reads the opening request and calls the script, which accepts or refuses before it
 * exchanges frames. All of this input and output blocks. A mutex guards the open descriptors, the
 * session list, the stop flag and the failures, and the destructor shuts the sockets down to wake
 * the threads before it joins them.
 */
#include "socket_test_server.h"

#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>

namespace velmora::embedded {
// `extern` matters here: without it these constants would be definitions of empty views, local to
// this file.
extern const std::string_view test_root_pem;
extern const std::string_view test_server_cert_pem;
extern const std::string_view test_server_key_pem;
}  // namespace velmora::embedded

namespace velmora::testing {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace ws = boost::beast::websocket;
using tcp = net::ip::tcp;

std::string_view test_root_pem() { return embedded::test_root_pem; }

TlsIdentity test_server_identity() {
  return {std::string(embedded::test_server_cert_pem), std::string(embedded::test_server_key_pem)};
}

// Lengths up to 125 sit in the second byte; 126 announces two length bytes and 127 eight, high
// byte first. A final text frame of 5 bytes starts 0x81 0x05, and a length of 300 becomes 126,
// 0x01, 0x2c. Nothing ties the length to what is sent afterwards, so a script can announce more
// than it delivers.
std::string frame_header(bool fin, unsigned opcode, std::uint64_t length) {
  std::string header;
  header.push_back(static_cast<char>((fin ? 0x80 : 0) | (opcode & 0x0f)));
  if (length < 126) {
    header.push_back(static_cast<char>(length));
  } else if (length <= 0xffff) {
    header.push_back(126);
    header.push_back(static_cast<char>(length >> 8));
    header.push_back(static_cast<char>(length & 0xff));
  } else {
    header.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8) header.push_back(static_cast<char>((length >> shift) & 0xff));
  }
  return header;
}

namespace {

// `Next` is the layer under the WebSocket: plain TCP, or TLS over TCP. The request, a refusal and
// raw bytes go straight to that layer.
template <class Next>
class Connection final : public ServerConnection {
 public:
  template <class... Args>
  explicit Connection(Args&&... args) : ws_(std::forward<Args>(args)...) {}

  ws::stream<Next>& stream() { return ws_; }

  // Reads the handshake request (after TLS, if any).
  void read_request() {
    // Read separately from the upgrade, so a script can look at the fields before it chooses
    // `accept` or `refuse`.
    http::read(ws_.next_layer(), buffer_, request_);
    for (const auto& field : request_) {
      std::string name(field.name_string());
      // `tolower` is undefined for negative values, hence the cast through unsigned char.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // If a field is repeated, its last value stays.
      fields_[name] = std::string(field.value());
    }
  }

  const std::map<std::string, std::string>& request_fields() const override { return fields_; }
  std::string_view target() const override { return {request_.target().data(), request_.target().size()}; }

  void refuse(unsigned status) override {
    // 11 is Beast's way of writing HTTP/1.1.
    http::response<http::string_body> answer{http::int_to_status(status), 11};
    answer.set(http::field::content_type, "text/plain");
    answer.body() = "refused";
    // Sets the content length from the body, so it comes after the body is filled in.
    answer.prepare_payload();
    http::write(ws_.next_layer(), answer);
  }

  void accept() override {
    // Beast hands control frames to this callback from inside a read, so pings and pongs reach the
    // queue only while `receive` is reading.
    ws_.control_callback([this](ws::frame_type kind, beast::string_view payload) {
      if (kind == ws::frame_type::ping) queue_.push_back({"Ping", std::string(payload)});
      if (kind == ws::frame_type::pong) queue_.push_back({"Pong", std::string(payload)});
    });
    ws_.accept(request_);
  }

  void send_text(std::string_view text) override {
    // The kind of message is a setting that stays on the stream, so each send sets it anew.
    ws_.text(true);
    ws_.write(net::buffer(text.data(), text.size()));
  }
  void send_binary(std::string_view bytes) override {
    ws_.binary(true);
    ws_.write(net::buffer(bytes.data(), bytes.size()));
  }
  void ping(std::string_view payload) override { ws_.ping(ws::ping_data(payload.begin(), payload.end())); }

  void close(std::uint16_t code, std::string_view reason) override {
    ws::close_reason why(code);
    why.reason.assign(reason.data(), reason.size());
    // An error is dropped, so a client that has already gone does not count as a failure of the
    // script.
    beast::error_code ec;
    ws_.close(why, ec);
  }

  void write_raw(std::string_view bytes) override {
    net::write(ws_.next_layer(), net::buffer(bytes.data(), bytes.size()));
  }

  // FIN at once; the descriptor itself stays open until the session ends.
  void drop() override { ::shutdown(beast::get_lowest_layer(ws_).socket().native_handle(), SHUT_RDWR); }

  Received receive() override {
    // One read can queue several entries. If a ping arrives ahead of a text, the callback queues
    // "Ping" and the read then adds "Text"; this call returns the first and the next call returns
    // the second without reading.
    if (queue_.empty()) {
      beast::flat_buffer message;
      beast::error_code ec;
      ws_.read(message, ec);
      if (ec == ws::error::closed) {
        queue_.push_back({"Close", std::to_string(ws_.reason().code) + " " +
                                       std::string(ws_.reason().reason.data(), ws_.reason().reason.size())});
      } else if (ec) {
        queue_.push_back({"Error", ec.message()});
      } else {
        queue_.push_back({ws_.got_text() ? "Text" : "Binary", beast::buffers_to_string(message.data())});
      }
    }
    Received next = queue_.front();
    queue_.erase(queue_.begin());
    return next;
  }

 private:
  ws::stream<Next> ws_;
  beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::map<std::string, std::string> fields_;
  std::vector<Received> queue_;
};

}  // namespace

struct TestSocketServer::State {
  // Never run: it only gives the sockets their context, as all operations are synchronous.
  net::io_context io;
  tcp::acceptor acceptor{io};
  std::optional<net::ssl::context> tls;
  Script script;
  std::mutex mutex;
  std::vector<int> sockets;  // to unblock the sessions at the end
  std::vector<std::thread> sessions;
  std::vector<std::string> failures;
  bool stopping = false;

  // Forgets the session's descriptor before it is closed, so that a later reuse of the number
  // is never shut down by mistake.
  struct Forget {
    State& state;
    int fd;
    ~Forget() {
      std::lock_guard guard(state.mutex);
      std::erase(state.sockets, fd);
    }
  };

  void run(tcp::socket socket) {
    // Taken before the socket is moved into the connection, which leaves this one without a
    // descriptor.
    const int fd = socket.native_handle();
    try {
      if (tls) {
        Connection<beast::ssl_stream<beast::tcp_stream>> connection(std::move(socket), *tls);
        // Declared after the connection, so it is destroyed first and the number leaves the list
        // before the descriptor closes.
        Forget forget{*this, fd};
        connection.stream().next_layer().handshake(net::ssl::stream_base::server);
        connection.read_request();
        script(connection);
      } else {
        Connection<beast::tcp_stream> connection(std::move(socket));
        Forget forget{*this, fd};
        connection.read_request();
        script(connection);
      }
    } catch (const std::exception& e) {
      std::lock_guard guard(mutex);
      // Once the server is stopping, errors are expected from sockets shut down on purpose and are
      // not reported.
      if (!stopping) failures.push_back(e.what());
    }
  }
};

TestSocketServer::TestSocketServer(Script script, std::optional<TlsIdentity> tls) : state_(std::make_shared<State>()) {
  state_->script = std::move(script);
  if (tls) {
    state_->tls.emplace(net::ssl::context::tls_server);
    state_->tls->use_certificate_chain(net::buffer(tls->certificate_pem));
    state_->tls->use_private_key(net::buffer(tls->private_key_pem), net::ssl::context::pem);
  }
  // Port 0 lets the system pick a free one, which is read back after binding.
  const tcp::endpoint local(net::ip::make_address("127.0.0.1"), 0);
  state_->acceptor.open(local.protocol());
  state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  state_->acceptor.bind(local);
  state_->acceptor.listen();
  port_ = state_->acceptor.local_endpoint().port();
  acceptor_thread_ = std::thread([state = state_] {
    for (;;) {
      beast::error_code ec;
      tcp::socket socket(state->io);
      state->acceptor.accept(socket, ec);
      // Accepting waits without the lock. The stop flag is then checked under it, so a connection
      // that arrives during shutdown is dropped, and one that goes ahead is listed before the
      // destructor can walk the list.
      std::lock_guard guard(state->mutex);
      if (ec || state->stopping) return;
      state->sockets.push_back(socket.native_handle());
      state->sessions.emplace_back([state, socket = std::move(socket)]() mutable { state->run(std::move(socket)); });
    }
  });
}

TestSocketServer::~TestSocketServer() {
  {
    // The lock keeps sessions from closing their descriptors while these are being shut down,
    // since `Forget` needs it first.
    std::lock_guard guard(state_->mutex);
    state_->stopping = true;
    ::shutdown(state_->acceptor.native_handle(), SHUT_RDWR);
    for (int fd : state_->sockets) ::shutdown(fd, SHUT_RDWR);
  }
  // After this join no session can be added, so the list is walked without the lock. Holding it
  // would deadlock with `Forget`.
  acceptor_thread_.join();
  for (auto& session : state_->sessions) session.join();
}

std::string TestSocketServer::url(std::string_view host, std::string_view path) const {
  return std::string(state_->tls ? "wss://" : "ws://") + std::string(host) + ":" + std::to_string(port_) +
         std::string(path);
}

// A copy as of now; sessions still running may add to the list later.
std::vector<std::string> TestSocketServer::failures() const {
  std::lock_guard guard(state_->mutex);
  return state_->failures;
}

}  // namespace velmora::testing
