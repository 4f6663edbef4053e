// Where a window without native decorations resizes from, and the pointer shape shown there.
#include <gtest/gtest.h>

#include "window/resize_edges.h"

namespace velmora::window {
namespace {

using E = ResizeEdge;

// Width, height, then the maximised and full-screen flags.
constexpr FrameState kNormal{1024, 650, false, false};
// With this size the last pixel is 1279, 799. The maximised rows therefore use points inside the
// window, and only the flag can turn them into `none`.
constexpr FrameState kMaximized{1280, 800, true, false};
constexpr FrameState kFullscreen{1280, 800, false, true};

// Bands of 5 pixels along the edges and squares of 12 at the corners, inside a 1024 × 650 window.
TEST(ResizeEdges, WhereThePointerIs) {
  // The bands are half-open. The right one starts at 1024 - 5 = 1019, so 1019 is in it and 1018.5
  // is not, while 1024 is already outside the window. The corner squares start at 1024 - 12 = 1012
  // and 650 - 12 = 638 on the far sides. A corner wins over the bands and reaches further in: 11,
  // 11 lies in neither band but is still `north_west`.
  struct Case {
    const char* what;
    double x, y;
    FrameState frame;
    ResizeEdge edge;
    const char* cursor;
  } cases[] = {
      {"the middle of the page", 512, 325, kNormal, E::none, ""},
      {"left edge", 0, 300, kNormal, E::west, "w-resize"},
      {"left band's inner pixel", 4, 300, kNormal, E::west, "w-resize"},
      {"just inside the left band", 5, 300, kNormal, E::none, ""},
      {"within a band, between pixels", 4.5, 300, kNormal, E::west, "w-resize"},
      {"right edge", 1023, 300, kNormal, E::east, "e-resize"},
      {"right band's inner pixel", 1019, 300, kNormal, E::east, "e-resize"},
      {"just inside the right band", 1018.5, 300, kNormal, E::none, ""},
      {"top edge, over the title bar", 500, 0, kNormal, E::north, "n-resize"},
      {"title bar below the top band", 500, 5, kNormal, E::none, ""},
      {"bottom edge", 500, 649, kNormal, E::south, "s-resize"},
      {"bottom band's inner pixel", 500, 645, kNormal, E::south, "s-resize"},
      {"just inside the bottom band", 500, 644, kNormal, E::none, ""},
      {"top-left corner", 0, 0, kNormal, E::north_west, "nw-resize"},
      {"top-left square's far pixel", 11, 11, kNormal, E::north_west, "nw-resize"},
      {"beside the top-left square, in the top band", 12, 0, kNormal, E::north, "n-resize"},
      {"below the top-left square, off the left band", 11, 12, kNormal, E::none, ""},
      {"top-right corner", 1023, 0, kNormal, E::north_east, "ne-resize"},
      {"bottom-left corner", 0, 649, kNormal, E::south_west, "sw-resize"},
      {"bottom-right corner", 1023, 649, kNormal, E::south_east, "se-resize"},
      {"bottom-right square's far pixel", 1012, 638, kNormal, E::south_east, "se-resize"},
      {"beside the bottom-right square", 1011, 638, kNormal, E::none, ""},
      {"left of the window", -1, 300, kNormal, E::none, ""},
      {"right of the window", 1024, 300, kNormal, E::none, ""},
      {"below the window", 500, 650, kNormal, E::none, ""},
      {"maximised: left edge", 0, 300, kMaximized, E::none, ""},
      {"maximised: bottom-right corner", 1279, 799, kMaximized, E::none, ""},
      {"full screen: top edge", 600, 0, kFullscreen, E::none, ""},
      {"full screen: right edge", 1279, 400, kFullscreen, E::none, ""},
  };
  for (const auto& c : cases) {
    // No bands are passed, so these rows also pin the default sizes.
    const ResizeEdge edge = resize_edge_at(c.x, c.y, c.frame);
    EXPECT_EQ(edge, c.edge) << c.what;
    EXPECT_EQ(resize_cursor_name(edge), c.cursor) << c.what;
  }
}

TEST(ResizeEdges, BandsOfAnotherSize) {
  // A band of 8 and a corner of 20: x = 7 is the band's last whole pixel. The south-east square
  // starts at 1024 - 20 = 1004 and 650 - 20 = 630. At 1003 the point has left the square and is
  // still short of the right band at 1016 and the bottom band at 642.
  const ResizeBands wide{8, 20};
  EXPECT_EQ(resize_edge_at(7, 300, kNormal, wide), E::west);
  EXPECT_EQ(resize_edge_at(8, 300, kNormal, wide), E::none);
  EXPECT_EQ(resize_edge_at(1004, 630, kNormal, wide), E::south_east);
  EXPECT_EQ(resize_edge_at(1003, 630, kNormal, wide), E::none);
}

TEST(ResizeEdges, OnlyANormalWindowResizes) {
  EXPECT_TRUE(may_resize(kNormal));
  EXPECT_FALSE(may_resize(kMaximized));
  EXPECT_FALSE(may_resize(kFullscreen));
  // Both flags at once must not cancel each other out.
  EXPECT_FALSE(may_resize({1280, 800, true, true}));
}

}  // namespace
}  // namespace velmora::window
