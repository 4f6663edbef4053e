/*
 * Carries numbered messages to a page callback, directly or through an outbox that gathers them
 * from other threads. A push queues a message and, if the outbox is idle, posts a delivery; the
 * delivery sends one batch, and its completion posts the next until the queue is empty. The mutex
 * guards the queue, its byte count and the flags, and is released before any callback or post.
 */
#include "bridge/channel.h"

#include <charconv>
#include <limits>
#include <utility>

namespace velmora::bridge {

namespace {
constexpr std::string_view kPrefix = "__CHANNEL__:";

// What a message weighs in an outbox: its text or bytes, and a little for the envelope.
std::size_t content_bytes(const ChannelMessage& message) {
  constexpr std::size_t kEnvelope = 32;
  if (message.bytes) return kEnvelope + message.bytes->size();
  const json& m = message.message;
  // Only string content is measured: {"data":"abc"} weighs 32 + 3 = 35, while a number or nested
  // object counts as the envelope alone.
  const auto data = m.is_object() ? m.find("data") : m.end();
  const json& content = data != m.end() ? *data : m;
  return kEnvelope + (content.is_string() ? content.get_ref<const std::string&>().size() : 0);
}
}  // namespace

void Channel::send(const json& message) {
  if (!page_loaded()) return;
  page_->run_callback(callback_, json{{"message", message}, {"id", next_index_++}});
}

void Channel::send_all(std::vector<ChannelMessage> messages, std::function<void()> delivered) {
  // The callback must run even for a page that is gone, or the outbox would stay busy and its byte
  // count would never fall.
  if (!page_loaded()) return delivered();
  std::vector<PagePayload> batch;
  batch.reserve(messages.size());
  for (auto& [message, bytes] : messages) {
    batch.push_back({json{{"message", std::move(message)}, {"id", next_index_++}}, std::move(bytes)});
  }
  page_->run_callback_batch(callback_, batch, std::move(delivered));
}

bool ChannelOutbox::push(ChannelMessage message) {
  const std::size_t bytes = content_bytes(message);
  bool wake = false;
  bool room = true;
  {
    std::lock_guard guard(mutex_);
    waiting_.push_back({std::move(message), bytes});
    waiting_bytes_ += bytes;
    wake = !std::exchange(busy_, true);
    // The message is already queued at this point, so false means "stop producing", not "send it
    // again".
    if (waiting_bytes_ > limits_.waiting_bytes) {
      stopped_ = true;
      room = false;
    }
  }
  if (wake) post_to_main_([self = shared_from_this()] { self->deliver(); });
  return room;
}

void ChannelOutbox::on_room(std::function<void()> resume) {
  std::lock_guard guard(mutex_);
  on_room_ = std::move(resume);
}

std::size_t ChannelOutbox::waiting_bytes() {
  std::lock_guard guard(mutex_);
  return waiting_bytes_;
}

void ChannelOutbox::deliver() {
  std::vector<ChannelMessage> batch;
  std::size_t batch_bytes = 0;
  {
    std::lock_guard guard(mutex_);
    // The first message is taken whatever its size, so an oversized one cannot block the queue.
    // With a 1,048,576-byte bound, two messages of 600,000 go out in separate batches.
    while (!waiting_.empty() && (batch.empty() || batch_bytes + waiting_.front().bytes <= limits_.batch_bytes)) {
      batch_bytes += waiting_.front().bytes;
      batch.push_back(std::move(waiting_.front().message));
      waiting_.pop_front();
    }
    if (batch.empty()) {
      // Cleared under the same lock that found the queue empty, so a later push sees an idle
      // outbox and wakes it.
      busy_ = false;
      return;
    }
  }
  channel_->send_all(std::move(batch), [self = shared_from_this(), batch_bytes] { self->taken(batch_bytes); });
}

void ChannelOutbox::taken(std::size_t bytes) {
  std::function<void()> resume;
  {
    std::lock_guard guard(mutex_);
    waiting_bytes_ -= bytes;
    if (stopped_ && waiting_bytes_ <= limits_.waiting_bytes) {
      stopped_ = false;
      // Copied, so it can serve again, and called after unlocking because resuming may push at
      // once.
      resume = on_room_;
    }
  }
  if (resume) resume();
  post_to_main_([self = shared_from_this()] { self->deliver(); });
}

void PageSink::run_callback_batch(std::uint32_t callback, const std::vector<PagePayload>& batch,
                                  std::function<void()> delivered) {
  for (const auto& [payload, bytes] : batch) {
    if (!bytes) {
      run_callback(callback, payload);
      continue;
    }
    json expanded = payload;
    json data = json::array();
    // The cast keeps bytes above 127 positive: 0xFF becomes 255, not -1.
    for (char c : *bytes) data.push_back(static_cast<unsigned char>(c));
    expanded["message"]["data"] = std::move(data);
    run_callback(callback, expanded);
  }
  delivered();
}

std::optional<std::uint32_t> parse_channel(std::string_view text) {
  if (!text.starts_with(kPrefix)) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole remainder must be digits: "7" passes, "7x" does not. Parsing into 64 bits lets
  // 4294967296 be read and then refused as too large.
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
