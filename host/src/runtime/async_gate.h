// A lock for work on the background runtime that must not block a thread while it waits:
// whoever asks while the gate is held is queued and runs, in order, once it is released.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <deque>
#include <functional>
#include <mutex>

namespace velmora::runtime {

class AsyncGate {
 public:
  explicit AsyncGate(boost::asio::any_io_executor executor) : executor_(std::move(executor)) {}

  // Runs `then` on the executor once the gate is held by it; `then` must call unlock() exactly
  // once, possibly from a later completion.
  void lock(std::function<void()> then);
  void unlock();

 private:
  boost::asio::any_io_executor executor_;
  std::mutex mutex_;
  bool held_ = false;
  std::deque<std::function<void()>> waiting_;
};

}  // namespace velmora::runtime
