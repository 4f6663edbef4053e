// The mini player's place on a monitor, and the way back to where the window was.
#include <gtest/gtest.h>

#include "window/mini_player.h"

namespace velmora::window {
namespace {

// A 1920 × 1080 monitor with a 32-pixel panel at the top; a second one to its right.
constexpr Rect kLaptop{0, 32, 1920, 1048};
// Starts at x = 1920, so a result worked out from the size alone, without adding the work area's
// own origin, fails the cases that use it.
constexpr Rect kRightMonitor{1920, 0, 1280, 1024};

// The expected sizes are multiples of 16 × 9 with a 16-pixel margin at the right and bottom. In
// 400 × 600 the margins leave 368 across, 23 × 16, hence 207 high. In 1024 × 250 they leave 218
// down, of which 24 × 9 = 216 is used, hence 384 wide.
TEST(MiniPlayer, TakesTheBottomRightCornerOfTheWorkArea) {
  struct Case {
    const char* what;
    Rect work_area;
    Rect mini;
  } cases[] = {
      {"a monitor with room", kLaptop, {1920 - 16 - 480, 32 + 1048 - 16 - 270, 480, 270}},
      {"a monitor at an offset", kRightMonitor, {1920 + 1280 - 16 - 480, 1024 - 16 - 270, 480, 270}},
      {"a monitor left of and above the first", {-1280, -1024, 1280, 1024}, {-16 - 480, -16 - 270, 480, 270}},
      {"a narrow work area: narrower, still 16:9", {0, 0, 400, 600}, {16, 600 - 16 - 207, 368, 207}},
      {"a low work area: as wide as its height allows", {0, 0, 1024, 250}, {1024 - 16 - 384, 250 - 16 - 216, 384, 216}},
      {"smaller than the minimum: 320 × 180 from the corner", {100, 50, 300, 160}, {100, 50, 320, 180}},
      {"just the minimum and its margins", {0, 0, 352, 212}, {16, 16, 320, 180}},
  };
  for (const auto& c : cases) {
    const Rect mini = mini_player_rect(c.work_area);
    EXPECT_EQ(mini, c.mini) << c.what << ": got " << mini.x << "," << mini.y << " " << mini.width << "×" << mini.height;
    // The minimum wins over the margins and the work area: in 300 × 160 the window reaches past
    // the edges rather than shrink.
    EXPECT_GE(mini.width, 320) << c.what;
    EXPECT_GE(mini.height, 180) << c.what;
  }
}

// The size and the maximised flag come back unchanged; only the corner moves. Saved x = 1500 with
// width 1024 would end at 2524, so it becomes 1920 - 1024 = 896. When the window is wider than the
// work area, that sum is negative (800 - 1024), and the left and top limits must win.
TEST(MiniPlayer, TheWayBackStaysOnTheMonitor) {
  struct Case {
    const char* what;
    Placement saved;
    Rect work_area;
    Placement back;
  } cases[] = {
      {"where it was", {{200, 100, 1024, 650}, false}, kLaptop, {{200, 100, 1024, 650}, false}},
      {"maximised over its normal place", {{200, 100, 1024, 650}, true}, kLaptop, {{200, 100, 1024, 650}, true}},
      {"on the monitor at an offset", {{2000, 300, 1024, 650}, false}, kRightMonitor, {{2000, 300, 1024, 650}, false}},
      {"partly past the right and bottom edges",
       {{1500, 900, 1024, 650}, false},
       kLaptop,
       {{1920 - 1024, 32 + 1048 - 650, 1024, 650}, false}},
      {"under the top panel", {{10, 0, 1024, 650}, false}, kLaptop, {{10, 32, 1024, 650}, false}},
      {"on a monitor since gone, the nearest one given",
       {{4000, 200, 1024, 650}, true},
       kRightMonitor,
       {{1920 + 1280 - 1024, 200, 1024, 650}, true}},
      {"larger than the work area: its top-left corner shows",
       {{-50, -50, 1024, 650}, false},
       {0, 0, 800, 600},
       {{0, 0, 1024, 650}, false}},
  };
  for (const auto& c : cases) {
    const Placement back = placement_on(c.saved, c.work_area);
    EXPECT_EQ(back, c.back) << c.what << ": got " << back.normal.x << "," << back.normal.y;
  }
}

TEST(MiniPlayer, RemembersTheFirstPlacementUntilLeft) {
  MiniPlayer mini;
  EXPECT_FALSE(mini.on());
  EXPECT_EQ(mini.leave(), std::nullopt) << "leaving while off changes nothing";

  // Maximised on purpose: the flag has to survive the round trip along with the rectangle.
  const Placement before{{200, 100, 1024, 650}, true};
  EXPECT_EQ(mini.enter(before, kLaptop), mini_player_rect(kLaptop));
  EXPECT_TRUE(mini.on());
  // Asked again while on (the mini window's own placement now): the first one is kept.
  EXPECT_EQ(mini.enter({mini_player_rect(kLaptop), false}, kLaptop), std::nullopt);

  EXPECT_EQ(mini.leave(), before);
  EXPECT_FALSE(mini.on());
  EXPECT_EQ(mini.leave(), std::nullopt);

  // Differs from `before` in both rectangle and flag, so a placement left over from the first
  // round would show.
  const Placement later{{0, 32, 1100, 700}, false};
  EXPECT_EQ(mini.enter(later, kRightMonitor), mini_player_rect(kRightMonitor));
  EXPECT_EQ(mini.leave(), later) << "a second round comes back to its own start";
}

}  // namespace
}  // namespace velmora::window
