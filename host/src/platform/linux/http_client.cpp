// The updater's HTTP client: libcurl's multi interface driven by the background runtime.
// curl tells which sockets to watch and when its timer is due; the runtime waits on them and
// hands the events back. Every curl call runs on one strand, so the multi handle is never
// used from two threads at once, and no thread ever blocks on the network.
#include <curl/curl.h>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/http_client.h"

namespace velmora::platform {

namespace {

namespace asio = boost::asio;
using Strand = asio::strand<asio::io_context::executor_type>;

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Line ends are cut only from the back: " 42\r\n" becomes "42", and blanks alone become an empty
// text.
std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// curl's global set-up must come before any handle and must not run twice at once, so clients
// created on several threads share this one call.
void init_curl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One request in flight.
struct Transfer {
  // Declaring the deleted copy constructor takes away the implicit default one. A copy would free
  // the handles twice, and curl holds pointers into this object, so it must also stay at one
  // address.
  Transfer() = default;
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  HttpRequest request;
  HttpHandlers handlers;
  HttpResponseHead head;
  bool head_given = false;
  bool stopped = false;  // a handler asked to stop: not a failure
  char error[CURL_ERROR_SIZE] = {};

  // The easy handle goes first, since it refers to the header list until its clean-up. It must
  // have left the multi handle by then.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (header_list) curl_slist_free_all(header_list);
  }

  // Gives the head once; false when the handler stopped the request.
  bool give_head() {
    // Later pieces get the first answer again, without a second call of the handler.
    if (head_given) return !stopped;
    head_given = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    head.status = static_cast<unsigned>(status);
    if (handlers.head && !handlers.head(head)) stopped = true;
    return !stopped;
  }

  // The prefix tells how far the request came: a refused connection is an error sending, a
  // connection lost after the first piece an error reading the body. curl's error buffer, when
  // filled, is more exact than the code's general text.
  std::string failure_text(CURLcode code) const {
    const std::string detail = error[0] ? std::string(error) : std::string(curl_easy_strerror(code));
    if (head_given) return "error reading a response body from url (" + request.url + "): " + detail;
    return "error sending request for url (" + request.url + "): " + detail;
  }
};

// A socket curl asked to watch.
struct Watch {
  Watch(const Strand& strand, curl_socket_t fd) : descriptor(strand, fd) {}
  asio::posix::stream_descriptor descriptor;
  int wanted = 0;  // CURL_POLL_IN / _OUT / _INOUT
  bool waiting_read = false;
  bool waiting_write = false;
};

// Bridges curl's callbacks and asio. get posts start to the strand; adding the handle makes curl
// set a timer, whose end calls curl_multi_socket_action. curl then names its sockets through
// on_socket, and their readiness goes back through the same call. finish_done follows each such
// call, since that is where transfers complete. Pending work holds weak pointers, so it does not
// keep the client alive.
class CurlClient : public HttpClient, public std::enable_shared_from_this<CurlClient> {
 public:
  CurlClient(asio::io_context& context, std::string roots)
      : strand_(asio::make_strand(context)), timer_(strand_), roots_(std::move(roots)) {
    init_curl();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlClient::on_socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlClient::on_timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  }

  // Requests still in flight end here with no further handler call.
  ~CurlClient() override {
    // curl closes its own sockets: the watches let go of them first.
    for (auto& [fd, watch] : sockets_) watch->descriptor.release();
    sockets_.clear();
    // Removing the handles below could otherwise call back into a client that is being destroyed.
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
    // The order is curl's rule: take the handles out of the multi, clean them up, then clean up
    // the multi.
    for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_, easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
  }

  // Can be called from any thread, also from inside a handler: it only posts, and start runs later
  // on the strand.
  void get(HttpRequest request, HttpHandlers handlers) override {
    // The shared box keeps the lambda copyable and const, while start can still move the single
    // owner out of it.
    auto transfer = std::make_shared<std::unique_ptr<Transfer>>(std::make_unique<Transfer>());
    (*transfer)->request = std::move(request);
    (*transfer)->handlers = std::move(handlers);
    asio::post(strand_, [weak = weak_from_this(), transfer] {
      if (auto self = weak.lock()) self->start(std::move(*transfer));
    });
  }

 private:
  void start(std::unique_ptr<Transfer> owned) {
    Transfer* t = owned.get();
    t->easy = curl_easy_init();
    if (!t->easy || !configure(*t)) {
      if (t->handlers.done) t->handlers.done(Failure{"error building request for url (" + t->request.url + ")"});
      return;
    }
    // Moving the owner does not move the Transfer, so t and the pointers already given to curl
    // stay valid.
    transfers_[t->easy] = std::move(owned);
    if (const CURLMcode added = curl_multi_add_handle(multi_, t->easy); added != CURLM_OK) {
      // Taken out first because erasing destroys the transfer that holds it.
      auto done = std::move(t->handlers.done);
      transfers_.erase(t->easy);
      if (done) done(Failure{std::string("error sending request: ") + curl_multi_strerror(added)});
    }
  }

  bool configure(Transfer& t) {
    CURL* e = t.easy;
    for (const auto& [name, value] : t.request.headers) {
      // curl drops a field written "Name:"; "Name;" sends it with an empty value.
      const std::string line = value.empty() ? name + ";" : name + ": " + value;
      curl_slist* grown = curl_slist_append(t.header_list, line.c_str());
      if (!grown) return false;
      t.header_list = grown;
    }
    // curl reads the roots in place, so roots_ must stay unchanged while a transfer exists; the
    // destructor ends the transfers before the member goes.
    curl_blob roots{roots_.data(), roots_.size(), CURL_BLOB_NOCOPY};
    // The first option that fails skips the rest, and start then reports a build error.
    bool set = curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str()) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.header_list) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // A redirect to another scheme, such as file or ftp, fails the request instead of being
    // followed.
    set = set && curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
    // Only the compiled-in roots: neither the system's file nor its folder.
    set = set && curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &roots) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_PROXY_CAINFO_BLOB, &roots) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_PROXY_CAPATH, nullptr) == CURLE_OK;
    // curl must not use signals for its time-outs in a program with several threads.
    set = set && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    // Pieces of up to 256 KiB: a 200 MB installer makes hundreds of progress messages, not thousands.
    set = set && curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 256L * 1024) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_PRIVATE, &t) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlClient::on_header) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_HEADERDATA, &t) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlClient::on_body) == CURLE_OK;
    set = set && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    if (t.request.timeout) {
      // curl takes 0 as no limit, the same as leaving the option unset.
      set = set && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(t.request.timeout->count())) == CURLE_OK;
    }
    if (t.request.proxy) {
      // For every request: the environment's exceptions do not apply to a proxy given here.
      set = set && curl_easy_setopt(e, CURLOPT_PROXY, t.request.proxy->c_str()) == CURLE_OK;
      set = set && curl_easy_setopt(e, CURLOPT_NOPROXY, "") == CURLE_OK;
    }
    return set;
  }

  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
      t->head.fields.clear();  // a new response (a redirect's or an interim one came before)
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      // Split at the first colon, so "X-Time: 10:20" keeps "10:20" whole; the blank line that ends
      // the header has no colon and adds nothing.
      t->head.fields.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
    }
    return size * count;
  }

  static size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    // Taking fewer bytes than offered makes curl end the transfer with a write error, which
    // finish_done reports as success because stopped is set.
    if (!t->give_head()) return 0;
    if (t->handlers.piece && !t->handlers.piece(std::string_view(data, size * count))) {
      t->stopped = true;
      return 0;
    }
    return size * count;
  }

  static int on_socket(CURL*, curl_socket_t fd, int what, void* user, void*) {
    auto* self = static_cast<CurlClient*>(user);
    if (what == CURL_POLL_REMOVE) {
      if (auto found = self->sockets_.find(fd); found != self->sockets_.end()) {
        // release cancels the pending waits and leaves the socket open for curl, which closes it
        // itself.
        found->second->descriptor.release();
        self->sockets_.erase(found);
      }
      return 0;
    }
    auto& watch = self->sockets_[fd];
    // A descriptor number can come back after a removal; the new Watch object tells that socket
    // from the old one.
    if (!watch) watch = std::make_shared<Watch>(self->strand_, fd);
    watch->wanted = what;
    self->arm(fd, watch);
    return 0;
  }

  // curl keeps one timer for the whole multi handle: a new value replaces the last, and a negative
  // one cancels it. Even 0 goes through the timer, because curl must not be called again from
  // inside its callback.
  static int on_timer(CURLM*, long timeout_ms, void* user) {
    auto* self = static_cast<CurlClient*>(user);
    if (timeout_ms < 0) {
      self->timer_.cancel();
      return 0;
    }
    self->timer_.expires_after(std::chrono::milliseconds(timeout_ms));
    self->timer_.async_wait(asio::bind_executor(self->strand_, [weak = self->weak_from_this()](auto error) {
      auto me = weak.lock();
      if (!me || error) return;
      int running = 0;
      curl_multi_socket_action(me->multi_, CURL_SOCKET_TIMEOUT, 0, &running);
      me->finish_done();
    }));
    return 0;
  }

  // Waits for each direction curl wants that is not already waited for.
  void arm(curl_socket_t fd, const std::shared_ptr<Watch>& watch) {
    // CURL_POLL_INOUT has both bits, so it starts two waits.
    if ((watch->wanted & CURL_POLL_IN) && !watch->waiting_read) wait(fd, watch, true);
    if ((watch->wanted & CURL_POLL_OUT) && !watch->waiting_write) wait(fd, watch, false);
  }

  // Each wait reports one event; its handler starts the next through arm while curl still wants
  // that direction.
  void wait(curl_socket_t fd, const std::shared_ptr<Watch>& watch, bool read) {
    (read ? watch->waiting_read : watch->waiting_write) = true;
    const auto kind = read ? asio::posix::descriptor_base::wait_read : asio::posix::descriptor_base::wait_write;
    watch->descriptor.async_wait(
        kind, asio::bind_executor(strand_, [weak = weak_from_this(), fd, held = std::weak_ptr<Watch>(watch),
                                            read](const boost::system::error_code& error) {
          auto self = weak.lock();
          auto w = held.lock();
          if (!self || !w) return;
          (read ? w->waiting_read : w->waiting_write) = false;
          // A watch that curl has dropped (or replaced for a new socket) is done with.
          auto current = self->sockets_.find(fd);
          if (error || current == self->sockets_.end() || current->second != w) return;
          // curl's interest may have changed during the wait; a later on_socket arms this
          // direction again.
          if (!(w->wanted & (read ? CURL_POLL_IN : CURL_POLL_OUT))) return;
          int running = 0;
          curl_multi_socket_action(self->multi_, fd, read ? CURL_CSELECT_IN : CURL_CSELECT_OUT, &running);
          self->finish_done();
          // Looked up afresh: curl may have removed or replaced the socket during the call, which
          // would leave the old iterator invalid.
          current = self->sockets_.find(fd);
          if (current != self->sockets_.end() && current->second == w) self->arm(fd, w);
        }));
  }

  // Ends the transfers curl reports as complete.
  void finish_done() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Handle and result are copied now, because the message is no longer valid once the handle
      // is removed.
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      auto found = transfers_.find(easy);
      if (found == transfers_.end()) continue;
      curl_multi_remove_handle(multi_, easy);
      std::unique_ptr<Transfer> t = std::move(found->second);
      // Out of the map before its handler runs; t then frees the transfer at the end of this
      // round, after `done`.
      transfers_.erase(found);
      Result<void> outcome = ok();
      if (!t->stopped) {
        if (code != CURLE_OK)
          outcome = Failure{t->failure_text(code)};
        else
          t->give_head();  // an empty body: the head has not been given yet
      }
      if (t->handlers.done) t->handlers.done(std::move(outcome));
    }
  }

  Strand strand_;
  asio::steady_timer timer_;
  std::string roots_;
  CURLM* multi_ = nullptr;
  // Shared so that a pending wait can hold a weak pointer and notice that its socket is gone.
  std::map<curl_socket_t, std::shared_ptr<Watch>> sockets_;
  std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
};

}  // namespace

std::optional<std::string> HttpResponseHead::field(std::string_view name) const {
  for (const auto& [key, value] : fields) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

// It has to be a shared pointer, since the client's callbacks rely on weak_from_this. The context
// must outlive the client, whose timer and descriptors run on it.
std::shared_ptr<HttpClient> make_http_client(boost::asio::io_context& context, std::string root_certificates_pem) {
  return std::make_shared<CurlClient>(context, std::move(root_certificates_pem));
}

}  // namespace velmora::platform
