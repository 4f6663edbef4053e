// A stream of messages from host to page, written in command arguments as
// "__CHANNEL__:<callback id>". Messages carry their index from 0; the page delivers
// them in index order. A channel belongs to the page loaded when it was made: once that
// page has unloaded, its messages are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/args.h"
#include "bridge/page_sink.h"

namespace velmora::bridge {

// A message for a channel; with `bytes`, its `data` are their byte values.
struct ChannelMessage {
  json message;
  std::optional<std::string> bytes;
};

class Channel {
 public:
  Channel(std::uint32_t callback, PageSink& page)
      : callback_(callback), page_(&page), page_number_(page.current_page()) {}

  // Sends on the main thread; the index is taken at the call, so calls made in order arrive in order.
  void send(const json& message);
  // Several messages, numbered in the order given, reaching the page in one delivery;
  // `delivered` runs once the page has them.
  void send_all(
      std::vector<ChannelMessage> messages, std::function<void()> delivered = [] {});
  std::uint32_t callback() const { return callback_; }
  // Whether the page it was made for is still loaded.
  bool page_loaded() const { return page_->current_page() == page_number_; }

 private:
  std::uint32_t callback_;
  PageSink* page_;
  std::uint64_t page_number_;
  std::uint64_t next_index_ = 0;
};

// How much an outbox holds for its page, in bytes of content (a message's text or bytes, plus
// a little for its envelope).
struct OutboxLimits {
  // Waiting for the page, the delivery under way included: past this, push() asks its
  // producer to stop until the page has taken some.
  std::size_t waiting_bytes = 8u << 20;
  // One delivery carries at most this much (or one message, however big).
  std::size_t batch_bytes = 1u << 20;
};

// Messages for one channel from any thread. One delivery at a time is on its way to the
// page; whatever arrives meanwhile (or while the main thread is busy) follows in the next
// ones, in the order pushed, up to a batch's bound each. A burst costs the page a few calls,
// as many as it can take, not one call a message; a lone message still goes at once. The
// main thread is woken only when no delivery is asked for or under way: the end of a delivery
// takes what waits, so a reader pushing during one costs no wake-up of its own. Each next
// delivery is posted to the main thread, never run inside the end of the last one.
//
// A page that does not take its deliveries holds up its producer, not the host's memory:
// once more than `waiting_bytes` wait, push() answers false and the producer stops (a socket
// leaves its data in the network); `on_room` runs when the page has taken enough. Nothing
// is dropped.
class ChannelOutbox : public std::enable_shared_from_this<ChannelOutbox> {
 public:
  using PostToMain = std::function<void(std::function<void()>)>;
  ChannelOutbox(std::shared_ptr<Channel> channel, PostToMain post_to_main, OutboxLimits limits = {})
      : channel_(std::move(channel)), post_to_main_(std::move(post_to_main)), limits_(limits) {}

  // Any thread. Queues the message and asks the main thread for a delivery unless one is
  // asked for or under way. False when what waits has passed the bound.
  bool push(ChannelMessage message);
  // What runs, on the main thread, once what waits is back under the bound after a push
  // answered false.
  void on_room(std::function<void()> resume);
  // Bytes waiting for the page, the delivery under way included.
  std::size_t waiting_bytes();

 private:
  struct Waiting {
    ChannelMessage message;
    std::size_t bytes;
  };
  void deliver();                 // main thread: the next batch of what waits
  void taken(std::size_t bytes);  // main thread: the page has a batch of that many bytes

  std::shared_ptr<Channel> channel_;
  PostToMain post_to_main_;
  OutboxLimits limits_;
  std::mutex mutex_;
  std::deque<Waiting> waiting_;
  std::size_t waiting_bytes_ = 0;  // of `waiting_` and the delivery under way
  bool busy_ = false;              // a delivery is asked for or on its way to the page
  bool stopped_ = false;           // a push answered false; `on_room_` is owed
  std::function<void()> on_room_;
};

// The callback id of a "__CHANNEL__:<id>" text, or nullopt.
std::optional<std::uint32_t> parse_channel(std::string_view text);

// A channel argument: the callback id its messages go to.
struct ChannelId {
  std::uint32_t callback;
};
template <>
struct ArgReader<ChannelId> {
  static Result<ChannelId> read(const json& args, std::string_view command, std::string_view key);
};

}  // namespace velmora::bridge
