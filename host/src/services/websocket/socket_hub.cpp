#include "services/websocket/socket_hub.h"

#include <sodium.h>

#include "services/websocket/socket_url.h"

namespace velmora::services::websocket {

using bridge::CommandResult;
using bridge::json;

SocketHub::SocketHub(AsyncRuntime& runtime, bridge::PageSink& page, PostToMain post_to_main,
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

boost::asio::ssl::context* SocketHub::tls_context(std::string& failure) {
  std::call_once(tls_once_, [&] {
    try {
      tls_ = make_tls_context(root_certificates_pem_);
    } catch (const std::exception& e) {
      tls_failure_ = std::string("TLS error: ") + e.what();
    }
  });
  failure = tls_failure_;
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
  auto endpoint = parse_socket_url(url);
  if (auto* failure = std::get_if<std::string>(&endpoint)) return respond(CommandResult::fail(*failure));
  auto& target = std::get<SocketEndpoint>(endpoint);

  boost::asio::ssl::context* tls = nullptr;
  if (target.secure) {
    std::string failure;
    tls = tls_context(failure);
    if (!tls) return respond(CommandResult::fail(failure));
  }
  const std::uint32_t id = reserve_id();
  auto channel = std::make_shared<bridge::Channel>(channel_id, page_);
  open_link(runtime_.context(), tls, std::move(target), std::move(options),
            [self = shared_from_this(), id, channel, respond = std::move(respond)](OpenResult result) mutable {
              self->on_open(id, std::move(channel), std::move(result), std::move(respond));
            });
}

void SocketHub::on_open(std::uint32_t id, std::shared_ptr<bridge::Channel> channel, OpenResult result,
                        bridge::Respond respond) {
  if (auto* failure = std::get_if<std::string>(&result)) {
    release_id(id);
    return answer(std::move(respond), CommandResult::fail(*failure));
  }
  auto link = std::get<std::shared_ptr<SocketLink>>(std::move(result));
  // Entered before the answer, and read only after it, so that the page holds the id before
  // the first message and a send right after "connect" finds the connection.
  table_gate_.lock([self = shared_from_this(), id, channel, link, respond = std::move(respond)]() mutable {
    self->table_[id] = link;
    self->table_gate_.unlock();
    self->answer(std::move(respond), CommandResult::ok(id));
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
      return self->answer(std::move(respond),
                          CommandResult::fail("connection not found for the given id: " + std::to_string(id)));
    }
    found->second->send(
        std::move(frame), [self, respond = std::move(respond)](std::optional<std::string> failure) mutable {
          self->table_gate_.unlock();
          self->answer(std::move(respond), failure ? CommandResult::fail(*failure) : CommandResult::ok());
        });
  });
}

}  // namespace velmora::services::websocket
