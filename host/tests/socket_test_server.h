// Small WebSocket servers inside the test binary (plain, or TLS with the test root's
// certificate), each connection driven by a script on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velmora::testing {

struct TlsIdentity {
  std::string certificate_pem;
  std::string private_key_pem;
};

// The test root and the server identity it signed (for "localhost").
std::string_view test_root_pem();
TlsIdentity test_server_identity();

// One frame or event the server received, in order: "Text", "Binary", "Ping", "Pong",
// "Close" (data: "<code> <reason>"), or "Error" (data: the failure).
struct Received {
  std::string kind;
  std::string data;
};

// The server's side of one connection; used only from its script's thread.
class ServerConnection {
 public:
  virtual ~ServerConnection() = default;
  // The opening handshake's request line and fields, names in lower case.
  virtual const std::map<std::string, std::string>& request_fields() const = 0;
  virtual std::string_view target() const = 0;
  // Answers the handshake with this status instead of upgrading.
  virtual void refuse(unsigned status) = 0;
  virtual void accept() = 0;
  virtual void send_text(std::string_view text) = 0;
  virtual void send_binary(std::string_view bytes) = 0;
  virtual void ping(std::string_view payload) = 0;
  // Sends a close frame and waits for the client's answer.
  virtual void close(std::uint16_t code, std::string_view reason) = 0;
  // Bytes straight onto the transport, e.g. a hand-made frame.
  virtual void write_raw(std::string_view bytes) = 0;
  // Ends TCP without a close frame.
  virtual void drop() = 0;
  virtual Received receive() = 0;
};

class TestSocketServer {
 public:
  using Script = std::function<void(ServerConnection&)>;
  explicit TestSocketServer(Script script, std::optional<TlsIdentity> tls = std::nullopt);
  ~TestSocketServer();

  unsigned short port() const { return port_; }
  std::string url(std::string_view host = "127.0.0.1", std::string_view path = "/socket") const;
  // Failures thrown by scripts, for the test to report.
  std::vector<std::string> failures() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  unsigned short port_ = 0;
  std::thread acceptor_thread_;
};

// A server-to-client frame header (unmasked) announcing `length` payload bytes.
std::string frame_header(bool fin, unsigned opcode, std::uint64_t length);

}  // namespace velmora::testing
