/*
 * Grants the gate to one callback at a time, posting each to the executor after mutex_ is
 * released.
 */
#include "runtime/async_gate.h"

#include <boost/asio/post.hpp>

namespace velmora::runtime {

void AsyncGate::lock(std::function<void()> then) {
  {
    std::lock_guard guard(mutex_);
    if (held_) {
      waiting_.push_back(std::move(then));
      return;
    }
    held_ = true;
  }
  boost::asio::post(executor_, std::move(then));
}

void AsyncGate::unlock() {
  std::function<void()> next;
  {
    std::lock_guard guard(mutex_);
    if (waiting_.empty()) {
      held_ = false;
      return;
    }
    // held_ stays true: the gate passes straight to the oldest waiter, so a new lock() cannot
    // overtake it.
    next = std::move(waiting_.front());
    waiting_.pop_front();
  }
  boost::asio::post(executor_, std::move(next));
}

}  // namespace velmora::runtime
