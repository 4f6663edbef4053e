#include "bridge/channel.h"

#include <charconv>
#include <limits>
#include <utility>

namespace velmora::bridge {

namespace {
constexpr std::string_view kPrefix = "__CHANNEL__:";
}

void Channel::send(const json& message) {
  if (!page_loaded()) return;
  page_->run_callback(callback_, json{{"message", message}, {"id", next_index_++}});
}

void Channel::send_bytes(const json& message, std::string_view bytes) {
  if (!page_loaded()) return;
  page_->run_callback_with_bytes(callback_, json{{"message", message}, {"id", next_index_++}}, bytes);
}

void Channel::send_all(std::vector<ChannelMessage> messages, std::function<void()> delivered) {
  if (!page_loaded()) return delivered();
  std::vector<PagePayload> batch;
  batch.reserve(messages.size());
  for (auto& [message, bytes] : messages) {
    batch.push_back({json{{"message", std::move(message)}, {"id", next_index_++}}, std::move(bytes)});
  }
  page_->run_callback_batch(callback_, batch, std::move(delivered));
}

void ChannelOutbox::push(ChannelMessage message) {
  bool wake = false;
  {
    std::lock_guard guard(mutex_);
    waiting_.push_back(std::move(message));
    wake = !std::exchange(busy_, true);
  }
  if (wake) post_to_main_([self = shared_from_this()] { self->deliver(); });
}

void ChannelOutbox::deliver() {
  std::vector<ChannelMessage> batch;
  {
    std::lock_guard guard(mutex_);
    batch.swap(waiting_);
    if (batch.empty()) {
      busy_ = false;
      return;
    }
  }
  channel_->send_all(std::move(batch), [self = shared_from_this()] { self->deliver(); });
}

void PageSink::run_callback_batch(std::uint32_t callback, const std::vector<PagePayload>& batch,
                                  std::function<void()> delivered) {
  for (const auto& [payload, bytes] : batch) {
    if (bytes) {
      run_callback_with_bytes(callback, payload, *bytes);
    } else {
      run_callback(callback, payload);
    }
  }
  delivered();
}

void PageSink::run_callback_with_bytes(std::uint32_t callback, const json& payload, std::string_view bytes) {
  json expanded = payload;
  json data = json::array();
  for (char c : bytes) data.push_back(static_cast<unsigned char>(c));
  expanded["message"]["data"] = std::move(data);
  run_callback(callback, expanded);
}

std::optional<std::uint32_t> parse_channel(std::string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() ||
      value > std::numeric_limits<std::uint32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

Result<ChannelId> ArgReader<ChannelId>::read(const json& args, std::string_view command, std::string_view key) {
  auto text = ArgReader<std::string>::read(args, command, key);
  if (!text) return text.failure();
  auto id = parse_channel(*text);
  if (!id) {
    return Failure{invalid_args(
        command, key, "invalid value: string \"" + *text + "\", expected a string in the format \"__CHANNEL__:ID\"")};
  }
  return ChannelId{*id};
}

}  // namespace velmora::bridge
