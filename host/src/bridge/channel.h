// A stream of messages from host to page, written in command arguments as
// "__CHANNEL__:<callback id>". Messages carry their index from 0; the page delivers
// them in index order. A channel belongs to the page loaded when it was made: once that
// page has unloaded, its messages are dropped.
#pragma once

#include <cstdint>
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
  // The same for a message whose `data` are `bytes` (the page gets an array of byte values).
  void send_bytes(const json& message, std::string_view bytes);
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

// Messages for one channel from any thread. One delivery at a time is on its way to the
// page; whatever arrives meanwhile (or while the main thread is busy) follows together in
// the next one, in the order pushed. A burst costs the page a few calls, as many as it can
// take, not one call a message; a lone message still goes at once. The main thread is woken
// only when no delivery is asked for or under way: the end of a delivery takes what waits,
// so a reader pushing during one costs no wake-up of its own.
class ChannelOutbox : public std::enable_shared_from_this<ChannelOutbox> {
 public:
  using PostToMain = std::function<void(std::function<void()>)>;
  ChannelOutbox(std::shared_ptr<Channel> channel, PostToMain post_to_main)
      : channel_(std::move(channel)), post_to_main_(std::move(post_to_main)) {}

  // Any thread. Asks the main thread for a delivery unless one is asked for or under way.
  void push(ChannelMessage message);

 private:
  void deliver();  // main thread: everything waiting, in one go; again once the page has it

  std::shared_ptr<Channel> channel_;
  PostToMain post_to_main_;
  std::mutex mutex_;
  std::vector<ChannelMessage> waiting_;
  bool busy_ = false;  // a delivery is asked for or on its way to the page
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
