/*
 * Drives a PresenceLink against an in-memory Discord to check how it reconnects, which activity it
 * shows afterwards, what it logs and how long it pauses. The link gets its connections and log
 * lines through two callbacks of ScriptedDiscord, and it calls them from a background thread while
 * the test thread flips `absent`, sends updates and polls the recorded results. One mutex guards
 * what both sides touch. The ScriptedDiscord is declared before the link in each test, because the
 * callbacks and sessions refer to it until the link is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/discord/presence_link.h"

namespace velmora::discord {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A Discord whose every connection attempt and write the test scripts: attempts fail while
// `absent`, and each connection fails its writes after `writes_before_stall` have landed.
struct ScriptedDiscord {
  // Not recursive: a wait_for condition runs with it held, so it must neither lock again nor call
  // into the link.
  std::mutex lock;
  bool absent = false;
  int writes_before_stall = 1000;
  std::vector<Clock::time_point> attempts;
  std::vector<std::pair<int, std::string>> written;  // connection number, the activity's details
  int connections = 0;
  std::vector<std::string> log;

  struct Session final : PresenceClient {
    ScriptedDiscord& discord;
    int number;
    int writes_left;
    Session(ScriptedDiscord& d, int n, int w) : discord(d), number(n), writes_left(w) {}
    Result<void> set_activity(const Activity& activity) override {
      std::lock_guard guard(discord.lock);
      // With one write allowed, the first call sees 1 and lands, the second sees 0 and fails, and
      // later calls keep failing because the count goes on falling.
      if (writes_left-- <= 0) return Failure{"Connection timed out (os error 110)"};
      discord.written.emplace_back(number, activity.details);
      return ok();
    }
  };

  PresenceLink::Connect connect() {
    return [this]() -> Result<std::unique_ptr<PresenceClient>> {
      std::lock_guard guard(lock);
      // Recorded before the `absent` check, so refused attempts count too; connection numbers go
      // only to attempts that succeed.
      attempts.push_back(Clock::now());
      if (absent) return Failure{"Couldn't connect to the Discord IPC socket"};
      return std::unique_ptr<PresenceClient>(std::make_unique<Session>(*this, ++connections, writes_before_stall));
    };
  }
  PresenceLink::Log logger() {
    return [this](const std::string& line) {
      std::lock_guard guard(lock);
      log.push_back(line);
    };
  }
  template <typename Condition>
  bool wait_for(Condition condition) {
    // Gives up after 500 sleeps of 10 ms, about five seconds, so a link that hangs fails the test
    // instead of blocking it.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard guard(lock);
        if (condition()) return true;
      }
      // Sleeps with the lock released; otherwise the link's thread could hardly record anything
      // between two checks.
      std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
  }
};

const RetryPauses kShortPauses{milliseconds(10), milliseconds(80)};

Activity activity(std::string details) { return {std::move(details), "s", "your_image_key", "Velmora ▶"}; }

TEST(PresenceLink, ADiscordStartedAfterTheAppGetsTheNewestActivity) {
  ScriptedDiscord discord;
  discord.absent = true;
  PresenceLink link(discord.connect(), kShortPauses, discord.logger());
  // Two attempts prove that the first has failed and the link is retrying, so the updates below
  // certainly find no connection.
  ASSERT_TRUE(discord.wait_for([&] { return discord.attempts.size() >= 2; }));

  // An error here does not mean the activity is dropped: the link keeps the newest one, so
  // "episode 1" replaces "home" and is written once connected.
  EXPECT_EQ(link.set_activity(activity("home")).error(), "Discord RPC client is not initialized");
  EXPECT_EQ(link.set_activity(activity("episode 1")).error(), "Discord RPC client is not initialized");
  {
    std::lock_guard guard(discord.lock);
    discord.absent = false;
  }
  ASSERT_TRUE(discord.wait_for([&] { return !discord.written.empty(); }));
  // Declared after the link and so released before it is destroyed, leaving the lock free for the
  // link's thread during shutdown.
  std::lock_guard guard(discord.lock);
  EXPECT_EQ(discord.written, (std::vector<std::pair<int, std::string>>{{1, "episode 1"}}));
  EXPECT_TRUE(discord.log.empty()) << "a Discord that was never there is no outage";
}

TEST(PresenceLink, AStalledWriteReconnectsAndShowsTheNewestActivityAgain) {
  ScriptedDiscord discord;
  discord.writes_before_stall = 1;  // every connection takes one update, then stalls
  PresenceLink link(discord.connect(), kShortPauses, discord.logger());
  (void)link.set_activity(activity("home"));  // answered before or after the first connection

  ASSERT_TRUE(discord.wait_for([&] { return discord.written.size() == 1; }));

  // The next write stalls, and Discord is away for a while after it.
  {
    std::lock_guard guard(discord.lock);
    discord.absent = true;
  }
  // Succeeds although this write stalls: the call does not report the outcome of its own write,
  // which shows up in the log instead.
  EXPECT_TRUE(link.set_activity(activity("episode 1")));
  // Once the loss is logged, the link knows the reason that the next update must return.
  ASSERT_TRUE(discord.wait_for([&] { return discord.log.size() == 1; }));
  EXPECT_EQ(link.set_activity(activity("episode 2")).error(), "Connection timed out (os error 110)")
      << "while Discord is away, an update says why";
  {
    std::lock_guard guard(discord.lock);
    discord.absent = false;
  }
  ASSERT_TRUE(discord.wait_for([&] { return discord.written.size() == 2; }));
  // A second stall after a good write is a second outage.
  EXPECT_TRUE(link.set_activity(activity("episode 3")));
  ASSERT_TRUE(discord.wait_for([&] { return discord.written.size() == 3; }));

  std::lock_guard guard(discord.lock);
  EXPECT_EQ(discord.written,
            (std::vector<std::pair<int, std::string>>{{1, "home"}, {2, "episode 2"}, {3, "episode 3"}}));
  ASSERT_EQ(discord.log.size(), 2u);
  EXPECT_EQ(discord.log[0],
            "Discord presence lost (Connection timed out (os error 110)); reconnecting in the background");
}

TEST(PresenceLink, PausesGrowWhileDiscordStaysAwayAndOneOutageIsToldOnce) {
  ScriptedDiscord discord;
  discord.writes_before_stall = 0;  // Discord takes connections and never an update
  PresenceLink link(discord.connect(), kShortPauses, discord.logger());
  (void)link.set_activity(activity("home"));  // answered before or after the first connection
  // Six attempts give the five gaps measured below.
  ASSERT_TRUE(discord.wait_for([&] { return discord.attempts.size() >= 6; }));

  std::lock_guard guard(discord.lock);
  // Each attempt waits at least its pause: 10, 20, 40, then the longest, 80.
  const std::vector<milliseconds> least{milliseconds(10), milliseconds(20), milliseconds(40), milliseconds(80),
                                        milliseconds(80)};
  // Checks lower bounds only, since a busy machine can stretch a pause but must not shorten it.
  // Connecting without a landed write does not reset the growth.
  for (std::size_t i = 0; i < least.size(); ++i) {
    EXPECT_GE(discord.attempts[i + 1] - discord.attempts[i], least[i]) << "pause " << i;
  }
  EXPECT_TRUE(discord.written.empty());
  EXPECT_EQ(discord.log.size(), 1u);
}

TEST(PresenceLink, ClosingDoesNotWaitOutAPause) {
  ScriptedDiscord discord;
  discord.absent = true;
  const auto started = Clock::now();
  {
    // After the first failed attempt the link would pause for an hour, so leaving this block
    // quickly shows that destruction interrupts the pause.
    PresenceLink link(discord.connect(), {std::chrono::hours(1), std::chrono::hours(1)}, discord.logger());
    ASSERT_TRUE(discord.wait_for([&] { return discord.attempts.size() == 1; }));
  }
  EXPECT_LT(Clock::now() - started, std::chrono::minutes(1));
}

}  // namespace
}  // namespace velmora::discord
