// How often a page whose process ended may be loaded again: at most `limit` times within any
// `period`. Past that the page is not brought back (it would only end again).
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace velmora::webview {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  ReloadBudget(std::size_t limit, Clock::duration period) : limit_(limit), period_(period) {}

  // Whether a reload at `now` stays within the budget; if so it is counted.
  bool take(Clock::time_point now);

 private:
  std::size_t limit_;
  Clock::duration period_;
  std::deque<Clock::time_point> reloads_;  // within the last period, oldest first
};

}  // namespace velmora::webview
