/*
 * Keeps one worker thread that connects, waits for an activity and writes it, while callers only
 * store the newest activity under lock_. The worker releases lock_ around connecting, writing and
 * logging, so a slow peer does not hold up set_activity. An activity replaced before it is written
 * is never sent.
 */
#include "services/discord/presence_link.h"

#include <algorithm>
#include <utility>

namespace velmora::discord {

namespace {

constexpr std::string_view kNotConnected = "Discord RPC client is not initialized";

}  // namespace

PresenceLink::PresenceLink(Connect connect, RetryPauses pauses, Log log)
    : connect_(std::move(connect)),
      pauses_(pauses),
      log_(std::move(log)),
      down_(Failure{std::string(kNotConnected)}),
      worker_([this] { run(); }) {}

PresenceLink::~PresenceLink() {
  {
    std::lock_guard held(lock_);
    // Set under the lock so that the worker cannot miss the wake-up between testing the flag and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

Result<void> PresenceLink::set_activity(const Activity& activity) {
  std::lock_guard held(lock_);
  newest_ = activity;
  unsent_ = true;
  wake_.notify_all();
  if (down_) return *down_;
  return ok();
}

bool PresenceLink::rest(std::unique_lock<std::mutex>& held, std::chrono::milliseconds pause) {
  // The predicate looks at stopping_ alone, so a new activity's notification does not cut the
  // pause short.
  return wake_.wait_for(held, pause, [this] { return stopping_; });
}

void PresenceLink::run() {
  std::unique_ptr<PresenceClient> session;  // touched by this thread only
  auto pause = pauses_.first;
  bool outage_told = false;  // the current outage has been logged
  std::unique_lock held(lock_);
  while (!stopping_) {
    if (!session) {
      held.unlock();
      auto connected = connect_();
      held.lock();
      if (!connected) {
        if (rest(held, pause)) break;
        // With the default pauses the waits run 2, 4, 8, 16, 32 and then 60 seconds.
        pause = std::min(pause * 2, pauses_.longest);
        continue;
      }
      session = std::move(*connected);
      down_.reset();
      // With an activity still unsent the pause stays grown until a write succeeds, so a peer that
      // accepts connections but fails writes is not retried at the shortest pause.
      if (!unsent_) pause = pauses_.first;
      continue;
    }
    wake_.wait(held, [this] { return stopping_ || unsent_; });
    if (stopping_) break;
    const Activity activity = *newest_;
    unsent_ = false;
    held.unlock();
    auto written = session->set_activity(activity);
    held.lock();
    if (written) {
      pause = pauses_.first;
      outage_told = false;
      continue;
    }
    // A Discord that quit, or one that stopped reading: start over with a new connection, and
    // show the newest activity on it.
    session.reset();
    down_ = written.failure();
    // Marks newest_ for the next connection, whether it is the activity that failed or one stored
    // meanwhile.
    unsent_ = true;
    if (!outage_told) {
      outage_told = true;
      held.unlock();
      log_("Discord presence lost (" + written.error() + "); reconnecting in the background");
      held.lock();
    }
    if (rest(held, pause)) break;
    pause = std::min(pause * 2, pauses_.longest);
  }
}

}  // namespace velmora::discord
