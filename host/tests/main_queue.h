// Stands in for the main thread in tests: background work posts tasks here and the test
// thread runs them while it waits for an outcome.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace velmora::testing {

class MainQueue {
 public:
  std::function<void(std::function<void()>)> poster() {
    return [this](std::function<void()> task) {
      std::lock_guard guard(mutex_);
      tasks_.push_back(std::move(task));
      ready_.notify_all();
    };
  }

  // Runs posted tasks on this thread until `done()` holds; false if it still does not after
  // `limit` (a guard against a hanging test, not a measurement). `done` may also watch other
  // threads, so it is looked at again every few milliseconds.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        const auto wake = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
        if (!ready_.wait_until(lock, wake, [&] { return !tasks_.empty(); })) {
          if (std::chrono::steady_clock::now() >= deadline) return done();
          continue;
        }
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

  // Runs whatever is queued now, without waiting.
  void drain() {
    run_until(
        [this] {
          std::lock_guard guard(mutex_);
          return tasks_.empty();
        },
        std::chrono::milliseconds(0));
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace velmora::testing
