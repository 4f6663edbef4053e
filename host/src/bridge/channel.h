// A stream of messages from host to page, written in command arguments as
// "__CHANNEL__:<callback id>". Messages carry their index from 0; the page delivers
// them in index order. A channel belongs to the page loaded when it was made: once that
// page has unloaded, its messages are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "bridge/args.h"
#include "bridge/page_sink.h"

namespace velmora::bridge {

class Channel {
 public:
  Channel(std::uint32_t callback, PageSink& page)
      : callback_(callback), page_(&page), page_number_(page.current_page()) {}

  // Sends on the main thread; the index is taken at the call, so calls made in order arrive in order.
  void send(const json& message);
  // The same for a message whose `data` are `bytes` (the page gets an array of byte values).
  void send_bytes(const json& message, std::string_view bytes);
  std::uint32_t callback() const { return callback_; }
  // Whether the page it was made for is still loaded.
  bool page_loaded() const { return page_->current_page() == page_number_; }

 private:
  std::uint32_t callback_;
  PageSink* page_;
  std::uint64_t page_number_;
  std::uint64_t next_index_ = 0;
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
