// A stream layer between the transport (TCP, or TLS over TCP) and the WebSocket stream:
// it passes everything through and fails a read as soon as the received bytes announce a
// frame or message above the connection's limits.
#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <memory>
#include <utility>

#include "services/websocket/frame_limits.h"
#include "services/websocket/socket_errors.h"

namespace velmora::services::websocket {

template <class Next>
class FrameGuard {
 public:
  using executor_type = typename Next::executor_type;
  using next_layer_type = Next;

  template <class... Args>
  explicit FrameGuard(Args&&... args) : next_(std::forward<Args>(args)...) {}

  void set_limits(std::uint64_t max_frame, std::uint64_t max_message) {
    limits_ = std::make_unique<IncomingFrameLimits>(max_frame, max_message);
  }
  // The detail of the limit that stopped the connection, if one did.
  const std::optional<std::string>& breach() const { return breach_; }

  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  // Bytes before an offending frame still go up; the read after them fails.
  template <class Buffers, class Token>
  auto async_read_some(const Buffers& buffers, Token&& token) {
    return boost::asio::async_compose<Token, void(boost::system::error_code, std::size_t)>(
        [this, buffers, started = false](auto& self, boost::system::error_code ec = {}, std::size_t n = 0) mutable {
          if (!started) {
            started = true;
            if (breach_) {
              return boost::asio::post(next_.get_executor(), [self = std::move(self)]() mutable {
                self(make_error_code(LimitError::exceeded), 0);
              });
            }
            return next_.async_read_some(buffers, std::move(self));
          }
          if (!ec && limits_ && !breach_) n = inspect(buffers, n);
          if (n == 0 && breach_) ec = make_error_code(LimitError::exceeded);
          self.complete(ec, n);
        },
        token, next_);
  }

  template <class Buffers, class Token>
  auto async_write_some(const Buffers& buffers, Token&& token) {
    return next_.async_write_some(buffers, std::forward<Token>(token));
  }

 private:
  // Feeds what arrived to the limits; returns how many bytes may go up.
  template <class Buffers>
  std::size_t inspect(const Buffers& buffers, std::size_t n) {
    std::size_t passed = 0;
    for (auto it = boost::asio::buffer_sequence_begin(buffers);
         n > 0 && it != boost::asio::buffer_sequence_end(buffers); ++it) {
      const boost::asio::const_buffer chunk(*it);
      const std::size_t take = std::min(n, chunk.size());
      n -= take;
      const auto verdict = limits_->feed(static_cast<const unsigned char*>(chunk.data()), take);
      passed += verdict.accepted;
      if (verdict.breach) {
        breach_ = verdict.breach;
        break;
      }
    }
    return passed;
  }

  Next next_;
  std::unique_ptr<IncomingFrameLimits> limits_;
  std::optional<std::string> breach_;
};

// Closing the WebSocket stream closes the layer below.
template <class Next>
void teardown(boost::beast::role_type role, FrameGuard<Next>& stream, boost::system::error_code& ec) {
  using boost::beast::websocket::teardown;
  teardown(role, stream.next_layer(), ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, FrameGuard<Next>& stream, Handler&& handler) {
  using boost::beast::websocket::async_teardown;
  async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

}  // namespace velmora::services::websocket
