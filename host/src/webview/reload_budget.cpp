/*
 * Keeps the times of granted reloads only, so a refused attempt does not prolong the wait.
 */
#include "webview/reload_budget.h"

namespace velmora::webview {

bool ReloadBudget::take(Clock::time_point now) {
  while (!reloads_.empty() && now - reloads_.front() >= period_) reloads_.pop_front();
  if (reloads_.size() >= limit_) return false;
  reloads_.push_back(now);
  return true;
}

}  // namespace velmora::webview
