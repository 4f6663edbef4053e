#include "window/mini_player.h"

#include <algorithm>
#include <utility>

namespace velmora::window {

namespace {

// The start that keeps [start, start + length) inside [low, low + room) when it fits; the
// low edge wins when it does not, so the window's top-left part stays reachable.
int kept_inside(int start, int length, int low, int room) {
  return std::max(low, std::min(start, low + room - length));
}

}  // namespace

Rect mini_player_rect(const Rect& work_area, const MiniPlayerSize& size) {
  const int room_width = work_area.width - 2 * size.margin;
  const int room_height = work_area.height - 2 * size.margin;
  int width = std::min({size.width, room_width, room_height * 16 / 9});
  width = std::max(width / 16 * 16, size.min_width);  // a whole number of 16 × 9 steps
  const int height = width * 9 / 16;
  const int x = kept_inside(work_area.x + work_area.width - size.margin - width, width, work_area.x, work_area.width);
  const int y =
      kept_inside(work_area.y + work_area.height - size.margin - height, height, work_area.y, work_area.height);
  return {x, y, width, height};
}

Placement placement_on(const Placement& saved, const Rect& work_area) {
  Rect normal = saved.normal;
  normal.x = kept_inside(normal.x, normal.width, work_area.x, work_area.width);
  normal.y = kept_inside(normal.y, normal.height, work_area.y, work_area.height);
  return {normal, saved.maximized};
}

std::optional<Rect> MiniPlayer::enter(const Placement& current, const Rect& work_area) {
  if (saved_) return std::nullopt;
  saved_ = current;
  return mini_player_rect(work_area);
}

std::optional<Placement> MiniPlayer::leave() { return std::exchange(saved_, std::nullopt); }

}  // namespace velmora::window
