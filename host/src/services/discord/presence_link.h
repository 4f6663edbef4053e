// Presence that survives Discord's comings and goings. A thread of its own connects, writes the
// newest activity and, after a failed or stalled write, drops the connection and reconnects with
// a growing pause, then writes the newest activity again. The main thread only hands activities
// over and never waits on Discord.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/discord/presence_client.h"

namespace velmora::discord {

// The pause before the next connection attempt: `first` after a working connection, doubled
// after each attempt that fails, never longer than `longest`.
struct RetryPauses {
  std::chrono::milliseconds first{2000};
  std::chrono::milliseconds longest{60000};
};

class PresenceLink final : public PresenceClient {
 public:
  using Connect = std::function<Result<std::unique_ptr<PresenceClient>>()>;
  using Log = std::function<void(const std::string&)>;

  // Starts reaching for Discord at once through `connect`; `log` hears one line per outage.
  PresenceLink(Connect connect, RetryPauses pauses, Log log);
  ~PresenceLink() override;
  PresenceLink(const PresenceLink&) = delete;
  PresenceLink& operator=(const PresenceLink&) = delete;

  // Keeps `activity` as the one to show and wakes the thread. While connected the answer is
  // success (the write follows); otherwise it says why there is no connection, and the
  // activity is written once Discord is back.
  Result<void> set_activity(const Activity& activity) override;

 private:
  void run();
  // Waits `pause` unless the link is closing; true when it is.
  bool rest(std::unique_lock<std::mutex>& held, std::chrono::milliseconds pause);

  Connect connect_;
  RetryPauses pauses_;
  Log log_;

  std::mutex lock_;
  std::condition_variable wake_;
  std::optional<Activity> newest_;
  bool unsent_ = false;  // `newest_` has not reached the current connection
  bool stopping_ = false;
  std::optional<Failure> down_;  // why there is no connection; none while connected
  std::thread worker_;           // last: starts once everything above exists
};

}  // namespace velmora::discord
