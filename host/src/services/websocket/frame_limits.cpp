/*
 * Walks the received bytes through a small state machine: the HTTP answer up to its blank line,
 * then frame headers and payloads in turn. The phase and counters live between feeds, so a header
 * split over two reads is finished by the second. A completed header is judged before its payload
 * is counted, and the first breach is kept and answers later feeds.
 */
#include "services/websocket/frame_limits.h"

#include <algorithm>
#include <cstdint>

namespace velmora::services::websocket {

namespace {

constexpr std::uint32_t kEndOfAnswer = 0x0d0a0d0a;  // "\r\n\r\n"

std::string too_long(std::uint64_t size, std::uint64_t limit) {
  return "Message too long: " + std::to_string(size) + " > " + std::to_string(limit);
}

// Bytes of a frame header once its first two bytes are known.
std::size_t header_length(const unsigned char* h) {
  // Without masking, 126 and 127 in the low seven bits mean that a 2- or 8-byte length follows.
  // For example, h[1] = 0xfe gives 2 + 2 + 4 = 8; the largest result, 2 + 8 + 4 = 14, just fills
  // header_.
  const unsigned length7 = h[1] & 0x7f;
  const bool masked = (h[1] & 0x80) != 0;
  return 2 + (length7 == 126 ? 2 : length7 == 127 ? 8 : 0) + (masked ? 4 : 0);
}

}  // namespace

IncomingFrameLimits::Verdict IncomingFrameLimits::feed(const unsigned char* data, std::size_t size) {
  if (breach_) return {0, breach_};
  std::size_t at = 0;
  header_start_ = 0;  // a header already begun started before this feed
  while (at < size && !breach_) {
    switch (phase_) {
      case Phase::answer:
        answer_tail_ = (answer_tail_ << 8) | data[at++];
        if (answer_tail_ == kEndOfAnswer) phase_ = Phase::header;
        break;
      case Phase::header:
        if (header_size_ == 0) header_start_ = at;
        header_[header_size_++] = data[at++];
        if (header_size_ >= 2 && header_size_ == header_length(header_)) breach_ = on_header();
        break;
      case Phase::payload: {
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(payload_left_, size - at));
        at += take;
        payload_left_ -= take;
        if (payload_left_ == 0) phase_ = Phase::header;
        break;
      }
    }
  }
  if (breach_) return {header_start_, breach_};
  return {size, std::nullopt};
}

std::optional<std::string> IncomingFrameLimits::on_header() {
  const bool fin = (header_[0] & 0x80) != 0;
  const unsigned opcode = header_[0] & 0x0f;
  const unsigned length7 = header_[1] & 0x7f;
  std::uint64_t length = length7;
  if (length7 == 126) length = (std::uint64_t{header_[2]} << 8) | header_[3];
  if (length7 == 127) {
    length = 0;
    for (int i = 2; i < 10; ++i) length = (length << 8) | header_[i];
  }
  header_size_ = 0;
  payload_left_ = length;
  phase_ = length == 0 ? Phase::header : Phase::payload;

  if (length > max_frame_) return too_long(length, max_frame_);
  const bool data_frame = opcode < 8;
  if (data_frame) {
    // Fragments add up until one carries fin: 6 then 7 bytes against a limit of 10 fails with 13.
    // Control frames may arrive between fragments, so they stay out of the sum, which saturates
    // instead of wrapping.
    message_size_ = length > UINT64_MAX - message_size_ ? UINT64_MAX : message_size_ + length;
    if (message_size_ > max_message_) return too_long(message_size_, max_message_);
    if (fin) message_size_ = 0;
  }
  return std::nullopt;
}

}  // namespace velmora::services::websocket
