// Watches the bytes a client receives on a WebSocket connection and stops at the first
// frame header that announces more than the configured frame or message size, before the
// payload is read. (The protocol library enforces a message limit only.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::services::websocket {

class IncomingFrameLimits {
 public:
  IncomingFrameLimits(std::uint64_t max_frame, std::uint64_t max_message)
      : max_frame_(max_frame), max_message_(max_message) {}

  struct Verdict {
    // Bytes of this feed before the header of the offending frame (all of them without a breach).
    std::size_t accepted = 0;
    // The first limit exceeded: "Message too long: <size> > <limit>". Once set it stays.
    std::optional<std::string> breach;
  };

  // Feeds the next bytes received, starting with the handshake's answer.
  Verdict feed(const unsigned char* data, std::size_t size);

 private:
  enum class Phase { answer, header, payload };
  std::optional<std::string> on_header();

  std::uint64_t max_frame_;
  std::uint64_t max_message_;
  Phase phase_ = Phase::answer;
  std::uint32_t answer_tail_ = 0;  // last four bytes of the HTTP answer, to find its end
  unsigned char header_[14] = {};
  std::size_t header_size_ = 0;
  std::size_t header_start_ = 0;  // where the header being read began in the current feed
  std::uint64_t payload_left_ = 0;
  std::uint64_t message_size_ = 0;  // data frames of the message being received
  std::optional<std::string> breach_;
};

}  // namespace velmora::services::websocket
