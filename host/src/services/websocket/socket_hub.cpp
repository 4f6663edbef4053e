/*
 * Keeps the page's connections in tables keyed by id and links each one to a channel that carries
 * its messages to the page. A connect reserves an id, opens the link in the background and ends in
 * on_open, which enters the link in the table, answers and then starts the reader. From there the
 * reader's events feed the channel and remove the id when the connection ends. One mutex guards
 * the tables, because the main thread and the runtime both reach them.
 */
#include "services/websocket/socket_hub.h"

#include <sodium.h>

#include <stdexcept>

#include "services/websocket/socket_url.h"

namespace velmora::services::websocket {

using bridge::CommandResult;
using bridge::json;

namespace {
// What a send on a connection that failed answers, as it would on the closed connection.
const std::string kClosedConnection = "Trying to work with closed connection";
// What ends the connections of a page that has unloaded, as a browser ends its own.
constexpr std::uint16_t kGoingAway = 1001;

// The outcome of the write is dropped, because the page that could have been told is gone.
void say_going_away(SocketLink& link) {
  OutgoingFrame frame;
  frame.kind = FrameKind::close;
  frame.close = CloseInfo{kGoingAway, ""};
  link.send(std::move(frame), [](Result<void>) {});
}
}  // namespace

std::string too_many_connections(std::size_t limit) {
  return "Too many WebSocket connections: a page may hold " + std::to_string(limit) +
         " at once; close one before opening another";
}

SocketHub::SocketHub(runtime::AsyncRuntime& runtime, bridge::PageSink& page, PostToMain post_to_main,
                     std::string root_certificates_pem, HubLimits limits)
    : runtime_(runtime),
      page_(page),
      post_to_main_(std::move(post_to_main)),
      root_certificates_pem_(std::move(root_certificates_pem)),
      limits_(limits) {}

std::size_t SocketHub::open_count() {
  std::lock_guard guard(mutex_);
  return connecting_.size() + table_.size();
}

std::size_t SocketHub::waiting_for_page() {
  std::lock_guard guard(mutex_);
  std::size_t bytes = 0;
  for (const auto& [id, open] : table_) bytes += open.channel->waiting_bytes();
  return bytes;
}

// The limit check and the insert share one lock, so two connects cannot both take the last place:
// with a limit of 64, the 64th is accepted and the 65th gets nullopt. Ids still remembered as
// failed are skipped too, or a new connection would share its id with an old failure.
std::optional<std::uint32_t> SocketHub::reserve_id() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::lock_guard guard(mutex_);
  if (connecting_.size() + table_.size() >= limits_.open_connections) return std::nullopt;
  std::uint32_t id = 0;
  do id = randombytes_random();
  while (connecting_.count(id) != 0 || table_.count(id) != 0 || failed_.count(id) != 0);
  connecting_.insert(id);
  return id;
}

void SocketHub::forget_connecting(std::uint32_t id) {
  std::lock_guard guard(mutex_);
  connecting_.erase(id);
}

Result<boost::asio::ssl::context*> SocketHub::tls_context() {
  // The exception is caught inside the callable, so call_once counts the attempt as done. A
  // failure is therefore kept and repeated to each later wss connect instead of being tried again.
  std::call_once(tls_once_, [&] {
    try {
      tls_ = make_tls_context(root_certificates_pem_);
    } catch (const std::exception& e) {
      tls_failure_ = std::string("TLS error: ") + e.what();
    }
  });
  if (!tls_) return Failure{tls_failure_};
  return tls_.get();
}

void SocketHub::answer(bridge::Respond respond, CommandResult result) {
  post_to_main_([respond = std::move(respond), result = std::move(result)]() mutable { respond(std::move(result)); });
}

// Failures found before the link is opened call respond directly on the calling thread; later
// outcomes are posted to the main thread. The URL and TLS checks come before the id is reserved,
// so their early returns have no reservation to undo.
void SocketHub::connect(const std::string& url, std::uint32_t channel_id, SocketOptions options,
                        bridge::Respond respond) {
  auto target = parse_socket_url(url);
  if (!target) return respond(target.failure());

  boost::asio::ssl::context* tls = nullptr;
  if (target->secure) {
    auto context = tls_context();
    if (!context) return respond(context.failure());
    tls = *context;
  }
  const auto id = reserve_id();
  if (!id) return respond(Failure{too_many_connections(limits_.open_connections)});
  auto channel = std::make_shared<bridge::ChannelOutbox>(std::make_shared<bridge::Channel>(channel_id, page_),
                                                         post_to_main_, limits_.outbox);
  // Remembers which page asked. If this reads 3 and the page unloads during the handshake,
  // release_page raises the counter to 4, and on_open sees the difference and ends the link.
  std::uint64_t page = 0;
  {
    std::lock_guard guard(mutex_);
    page = released_pages_;
  }
  open_link(
      runtime_.context(), tls, std::move(*target), std::move(options), limits_.link,
      [self = shared_from_this(), id = *id, page, channel, respond = std::move(respond)](OpenResult result) mutable {
        self->on_open(id, page, std::move(channel), std::move(result), std::move(respond));
      });
}

void SocketHub::on_open(std::uint32_t id, std::uint64_t page, std::shared_ptr<bridge::ChannelOutbox> channel,
                        OpenResult result, bridge::Respond respond) {
  // A failed opening frees its place under the limit. The id is not remembered as failed, since
  // the page was never given it.
  if (!result) {
    forget_connecting(id);
    return answer(std::move(respond), result.failure());
  }
  auto link = std::move(*result);
  // Entered before the answer, and read only after it, so that the page holds the id before
  // the first message and a send right after "connect" finds the connection.
  bool page_gone = false;
  {
    // The page check and the table entry happen under one lock. Otherwise release_page could run
    // between them and leave the new link in the table of the next page.
    std::lock_guard guard(mutex_);
    connecting_.erase(id);
    page_gone = page != released_pages_;
    if (!page_gone) table_[id] = {link, channel};
  }
  if (page_gone) {
    say_going_away(*link);
    link->start_reading(reader_events(id, link, std::move(channel)));  // reads the server's answer to the close
    return answer(std::move(respond), Failure{"the page that opened the connection has unloaded"});
  }
  answer(std::move(respond), json(id));
  link->start_reading(reader_events(id, link, std::move(channel)));
}

// The table is swapped out under the lock and the links are told afterwards, so neither the sends
// nor the release of the links happens while the mutex is held. Clearing connecting_ also gives
// the next page its full allowance at once.
void SocketHub::release_page() {
  std::map<std::uint32_t, Open> open;
  {
    std::lock_guard guard(mutex_);
    ++released_pages_;
    open.swap(table_);
    connecting_.clear();  // each ends in on_open
    failed_.clear();
    failed_order_.clear();
  }
  for (const auto& [id, connection] : open) say_going_away(*connection.link);
}

void SocketHub::retire(std::uint32_t id) {
  std::lock_guard guard(mutex_);
  // An id that is no longer in the table, for instance after release_page, leaves no record
  // behind, so failures of an old page do not fill the new page's list.
  if (table_.erase(id) == 0) return;
  failed_[id] = kClosedConnection;
  failed_order_.push_back(id);
  // failed_ and failed_order_ hold the same ids and must change together. With a limit of 1024,
  // the 1025th failure drops the oldest, and a send to that id is then answered as not found.
  while (failed_order_.size() > limits_.failed_connections) {
    failed_.erase(failed_order_.front());
    failed_order_.pop_front();
  }
}

ReaderEvents SocketHub::reader_events(std::uint32_t id, const std::shared_ptr<SocketLink>& link,
                                      std::shared_ptr<bridge::ChannelOutbox> channel) {
  // The link keeps these events and they hold the channel, so a strong pointer from the channel
  // back to the link would form a cycle that keeps both alive.
  channel->on_room([link = std::weak_ptr<SocketLink>(link)] {
    if (auto open = link.lock()) open->resume_reading();
  });
  ReaderEvents events;
  std::weak_ptr<SocketHub> weak = weak_from_this();
  events.message = [weak, channel](FrameKind kind, std::string payload) {
    // False would pause the reader until the channel has room. With the hub gone the message is
    // dropped and true lets the reader carry on to its end.
    if (!weak.lock()) return true;
    if (kind == FrameKind::text) return channel->push({text_message(payload), std::nullopt});
    return channel->push({bytes_envelope(kind), std::move(payload)});
  };
  events.failed = [weak, id, channel](std::string failure) {
    auto self = weak.lock();
    if (!self) return;
    // The id stays known (later sends meet the closed connection, not an unknown id); the
    // connection itself is let go.
    self->retire(id);
    channel->push({json(std::move(failure)), std::nullopt});
  };
  events.closed = [weak, id, channel](std::optional<CloseInfo> info) {
    auto self = weak.lock();
    if (!self) return;
    {
      // Unlike a failure, a clean close leaves no trace of the id: a later send is told that the
      // connection was not found.
      std::lock_guard guard(self->mutex_);
      self->table_.erase(id);
    }
    channel->push({close_message(info), std::nullopt});
  };
  return events;
}

// The lookup copies the shared pointer, so the link outlives the lock even if the connection is
// retired meanwhile. The completion holds the hub itself, which must still exist to post the
// answer.
void SocketHub::send(std::uint32_t id, OutgoingFrame frame, bridge::Respond respond) {
  std::shared_ptr<SocketLink> link;
  std::optional<std::string> refusal;
  {
    std::lock_guard guard(mutex_);
    if (auto open = table_.find(id); open != table_.end()) {
      link = open->second.link;
    } else if (auto failed = failed_.find(id); failed != failed_.end()) {
      refusal = failed->second;
    } else {
      refusal = "connection not found for the given id: " + std::to_string(id);
    }
  }
  if (!link) return answer(std::move(respond), Failure{std::move(*refusal)});
  link->send(std::move(frame), [self = shared_from_this(), respond = std::move(respond)](Result<void> sent) mutable {
    self->answer(std::move(respond), sent ? bridge::CommandResult(json()) : sent.failure());
  });
}

}  // namespace velmora::services::websocket
