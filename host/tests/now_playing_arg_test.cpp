/*
 * Reads the `state` argument of the `update` command from JSON into an optional NowPlaying and
 * checks the values, the null case and the error texts, all through one helper that wraps the
 * state in an argument object.
 */
#include "services/media/now_playing_arg.h"

#include <gtest/gtest.h>

namespace velmora::bridge {
namespace {

using Reader = ArgReader<std::optional<platform::NowPlaying>>;

// Two layers come back: the outer result fails on malformed input, while the inner optional is
// empty when the page sent null.
Result<std::optional<platform::NowPlaying>> read_state(const json& state) {
  return Reader::read(json{{"state", state}}, "update", "state");
}

// Playing, waiting for data and paused each reach the desktop's player as such: a wait keeps
// the screen on although the player does not say Playing.
TEST(NowPlayingArg, PlayingWaitingAndPausedAreReadAsSent) {
  struct Case {
    json state;
    bool playing;
    bool waiting;
  };
  const Case cases[] = {
      {{{"playing", true}}, true, false},
      {{{"playing", false}, {"waiting", true}}, false, true},
      {{{"playing", false}, {"waiting", false}}, false, false},
      {{{"playing", false}, {"waiting", nullptr}}, false, false},
  };
  for (const auto& c : cases) {
    const auto now = read_state(c.state);
    // Both layers must hold before the member checks dereference them. A missing or null `waiting`
    // reads as false, whereas `playing` is required.
    ASSERT_TRUE(now && *now) << c.state.dump();
    EXPECT_EQ((*now)->playing, c.playing) << c.state.dump();
    EXPECT_EQ((*now)->waiting, c.waiting) << c.state.dump();
  }
}

TEST(NowPlayingArg, MembersOfTheWrongKindAreRefusedByName) {
  EXPECT_EQ(read_state({{"playing", false}, {"waiting", 1}}).error(),
            "invalid args `state` for command `update`: waiting: invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(read_state({{"waiting", true}}).error(),
            "invalid args `state` for command `update`: missing field `playing`");
  const auto nothing = read_state(nullptr);
  ASSERT_TRUE(nothing);
  EXPECT_FALSE(*nothing) << "null says nothing plays";
}

}  // namespace
}  // namespace velmora::bridge
