#include "services/websocket/socket_hub.h"

#include <sodium.h>

#include "services/websocket/socket_url.h"

namespace velmora::services::websocket {

using bridge::CommandResult;
using bridge::json;

SocketHub::SocketHub(runtime::AsyncRuntime& runtime, bridge::PageSink& page, PostToMain post_to_main,
                     std::string root_certificates_pem)
    : runtime_(runtime),
      page_(page),
      post_to_main_(std::move(post_to_main)),
      root_certificates_pem_(std::move(root_certificates_pem)),
      table_gate_(runtime.context().get_executor()) {}

std::uint32_t SocketHub::reserve_id() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  std::lock_guard guard(ids_mutex_);
  std::uint32_t id = 0;
  do id = randombytes_random();
  while (ids_.count(id) != 0);
  ids_.insert(id);
  return id;
}

void SocketHub::release_id(std::uint32_t id) {
  std::lock_guard guard(ids_mutex_);
  ids_.erase(id);
}

Result<boost::asio::ssl::context*> SocketHub::tls_context() {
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

void SocketHub::deliver(const std::shared_ptr<bridge::Channel>& channel, json message) {
  post_to_main_([channel, message = std::move(message)] { channel->send(message); });
}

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
  const std::uint32_t id = reserve_id();
  auto channel = std::make_shared<bridge::Channel>(channel_id, page_);
  open_link(runtime_.context(), tls, std::move(*target), std::move(options),
            [self = shared_from_this(), id, channel, respond = std::move(respond)](OpenResult result) mutable {
              self->on_open(id, std::move(channel), std::move(result), std::move(respond));
            });
}

void SocketHub::on_open(std::uint32_t id, std::shared_ptr<bridge::Channel> channel, OpenResult result,
                        bridge::Respond respond) {
  if (!result) {
    release_id(id);
    return answer(std::move(respond), result.failure());
  }
  auto link = std::move(*result);
  // Entered before the answer, and read only after it, so that the page holds the id before
  // the first message and a send right after "connect" finds the connection.
  table_gate_.lock([self = shared_from_this(), id, channel, link, respond = std::move(respond)]() mutable {
    self->table_[id] = link;
    self->table_gate_.unlock();
    self->answer(std::move(respond), json(id));
    link->start_reading(self->reader_events(id, std::move(channel)));
  });
}

ReaderEvents SocketHub::reader_events(std::uint32_t id, std::shared_ptr<bridge::Channel> channel) {
  ReaderEvents events;
  std::weak_ptr<SocketHub> weak = weak_from_this();
  events.message = [weak, channel](json message) {
    if (auto self = weak.lock()) self->deliver(channel, std::move(message));
  };
  events.failed = [weak, channel](std::string failure) {
    // The entry stays: later sends meet the closed connection, not an unknown id.
    if (auto self = weak.lock()) self->deliver(channel, json(std::move(failure)));
  };
  events.closed = [weak, id, channel](std::optional<CloseInfo> info) {
    auto self = weak.lock();
    if (!self) return;
    self->table_gate_.lock([self, id, channel, info = std::move(info)] {
      self->table_.erase(id);
      self->release_id(id);
      self->table_gate_.unlock();
      self->deliver(channel, close_message(info));
    });
  };
  return events;
}

void SocketHub::send(std::uint32_t id, OutgoingFrame frame, bridge::Respond respond) {
  // The table stays held until the frame is out: sends wait for each other.
  table_gate_.lock([self = shared_from_this(), id, frame = std::move(frame), respond = std::move(respond)]() mutable {
    auto found = self->table_.find(id);
    if (found == self->table_.end()) {
      self->table_gate_.unlock();
      return self->answer(std::move(respond), Failure{"connection not found for the given id: " + std::to_string(id)});
    }
    found->second->send(std::move(frame), [self, respond = std::move(respond)](Result<void> sent) mutable {
      self->table_gate_.unlock();
      self->answer(std::move(respond), sent ? bridge::CommandResult(json()) : sent.failure());
    });
  });
}

}  // namespace velmora::services::websocket
