/*
 * Answers HTTP requests inside the test process, one per connection, each on a thread of its own.
 * The constructor listens on loopback and starts the accept thread. Each connection thread does
 * the TLS handshake if there is one, reads the request head, records it, asks the handler for a
 * reply, writes it and closes. All threads share one state object, whose mutex guards the recorded
 * requests and the thread list. Teardown runs in a fixed order: stop accepting, join the
 * connections, then free the TLS context they use.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <stdexcept>

namespace velmora::testing {

// The handler, context and listener are set before the accept thread starts, so threads read them
// without the mutex.
struct TestHttpServer::State {
  Handler handler;
  SSL_CTX* tls = nullptr;  // none: plain HTTP
  int listener = -1;
  mutable std::mutex mutex;
  std::vector<HttpSeen> seen;
  std::vector<std::thread> connections;
};

namespace {

// One accepted connection, plain or TLS.
struct Connection {
  int fd;
  SSL* tls = nullptr;

  // Taking one byte at a time lets read_request stop at the blank line. False covers both a closed
  // connection and an error.
  bool receive(char& c) {
    if (tls) return SSL_read(tls, &c, 1) == 1;
    return ::recv(fd, &c, 1, 0) == 1;
  }
  void send_all(std::string_view bytes) {
    while (!bytes.empty()) {
      // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a plain send
      // to a closed peer return an error instead of raising SIGPIPE, which would end the test
      // binary.
      const long n = tls ? SSL_write(tls, bytes.data(), static_cast<int>(bytes.size()))
                         : ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;  // the client went away
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
};

SSL_CTX* tls_context(const TlsIdentity& identity) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  BIO* cert_bio = BIO_new_mem_buf(identity.certificate_pem.data(), static_cast<int>(identity.certificate_pem.size()));
  BIO* key_bio = BIO_new_mem_buf(identity.private_key_pem.data(), static_cast<int>(identity.private_key_pem.size()));
  X509* cert = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  const bool loaded =
      cert && key && SSL_CTX_use_certificate(context, cert) == 1 && SSL_CTX_use_PrivateKey(context, key) == 1;
  // The context holds its own references to the certificate and key, so these are released whether
  // or not loading worked.
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(cert_bio);
  BIO_free(key_bio);
  if (!loaded) throw std::runtime_error("the test TLS identity cannot be loaded");
  return context;
}

std::string reason(unsigned status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Whatever";
  }
}

// Reads one request's head; the fields' names in lower case.
bool read_request(Connection& connection, HttpSeen& out) {
  std::string head;
  char c = 0;
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (!connection.receive(c)) return false;
    head.push_back(c);
  }
  std::size_t line_end = head.find("\r\n");
  const std::string request_line = head.substr(0, line_end);
  const std::size_t space = request_line.find(' ');
  out.method = request_line.substr(0, space);
  // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, so six characters from position 4 give
  // "/a?b=1".
  out.target = request_line.substr(space + 1, request_line.rfind(' ') - space - 1);
  for (std::size_t at = line_end + 2; at < head.size();) {
    const std::size_t end = head.find("\r\n", at);
    // An empty line, where the next line break starts right at the current position, ends the
    // fields.
    if (end == at) break;
    const std::string line = head.substr(at, end - at);
    const std::size_t colon = line.find(':');
    std::string name = line.substr(0, colon);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // A repeated field keeps only its last value.
    out.fields[name] = value;
    at = end + 2;
  }
  return true;
}

void answer(Connection& connection, const HttpReply& reply) {
  std::this_thread::sleep_for(reply.delay);
  std::size_t length = 0;
  for (const auto& piece : reply.pieces) length += piece.size();
  std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
  for (const auto& [name, value] : reply.fields) head += name + ": " + value + "\r\n";
  // Without this field the client learns the body's end from the connection closing.
  if (reply.content_length) head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "Connection: close\r\n\r\n";
  connection.send_all(head);
  for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
    // The pause gives each piece a chance to arrive separately; three pieces mean two pauses.
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    connection.send_all(reply.pieces[i]);
  }
}

}  // namespace

TestHttpServer::TestHttpServer(Handler handler, std::optional<TlsIdentity> tls) : state_(std::make_shared<State>()) {
  state_->handler = std::move(handler);
  if (tls) state_->tls = tls_context(*tls);
  state_->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still zero here, so the system picks a free one, and getsockname reads back which.
  if (::bind(state_->listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(state_->listener, 16) != 0 ||
      ::getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("the test HTTP server cannot listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([state = state_] {
    for (;;) {
      const int fd = ::accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;  // the listener was shut down
      std::lock_guard guard(state->mutex);
      state->connections.emplace_back([state, fd] {
        Connection connection{fd};
        bool open = true;
        if (state->tls) {
          connection.tls = SSL_new(state->tls);
          SSL_set_fd(connection.tls, fd);
          open = SSL_accept(connection.tls) == 1;  // a client that refuses the certificate ends here
        }
        HttpSeen request;
        if (open && read_request(connection, request)) {
          {
            // Recorded before the handler runs, so a client holding its reply can already find the
            // request in seen(). The lock ends first, so handlers can run side by side.
            std::lock_guard seen_guard(state->mutex);
            state->seen.push_back(request);
          }
          answer(connection, state->handler(request));
        }
        if (connection.tls) {
          if (open) SSL_shutdown(connection.tls);
          SSL_free(connection.tls);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
      });
    }
  });
}

TestHttpServer::~TestHttpServer() {
  ::shutdown(state_->listener, SHUT_RDWR);
  acceptor_.join();
  ::close(state_->listener);
  // The threads are moved out under the lock but joined without it, because a connection still
  // needs the mutex to record its request.
  std::vector<std::thread> connections;
  {
    std::lock_guard guard(state_->mutex);
    connections.swap(state_->connections);
  }
  for (auto& connection : connections) connection.join();
  if (state_->tls) SSL_CTX_free(state_->tls);
}

// The path is appended unchanged, so it must bring its own leading slash.
std::string TestHttpServer::url(std::string_view path) const {
  const std::string origin = state_->tls ? "https://localhost:" : "http://127.0.0.1:";
  return origin + std::to_string(port_) + std::string(path);
}

std::vector<HttpSeen> TestHttpServer::seen() const {
  std::lock_guard guard(state_->mutex);
  return state_->seen;
}

}  // namespace velmora::testing
