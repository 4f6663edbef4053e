// A small HTTP server (plain, or TLS with a test identity) inside the test binary: each request is answered by the
// test's handler, on its own thread; the body can be sent in pieces, with or without Content-Length.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "socket_test_server.h"

namespace velmora::testing {

struct HttpSeen {
  std::string method;
  std::string target;                         // as on the request line
  std::map<std::string, std::string> fields;  // names in lower case
};

struct HttpReply {
  unsigned status = 200;
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<std::string> pieces;     // the body, each piece written on its own after a short pause
  bool content_length = true;          // false: the body ends when the connection closes
  std::chrono::milliseconds delay{0};  // before anything is answered

  static HttpReply with_body(std::string body, unsigned status = 200) {
    HttpReply reply;
    reply.status = status;
    reply.pieces.push_back(std::move(body));
    return reply;
  }
};

class TestHttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpSeen&)>;
  explicit TestHttpServer(Handler handler, std::optional<TlsIdentity> tls = std::nullopt);
  ~TestHttpServer();

  // http://127.0.0.1:<port><path>, or https://localhost:<port><path> with TLS
  std::string url(std::string_view path) const;
  unsigned short port() const { return port_; }
  std::vector<HttpSeen> seen() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  unsigned short port_ = 0;
  std::thread acceptor_;
};

}  // namespace velmora::testing
