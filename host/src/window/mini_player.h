// The mini player: the main window as a small 16:9 picture in the corner of its monitor's
// work area, and the way back to the size, place and maximised state it had. The state and
// the arithmetic live here, tested without a window; the platform layer applies the answers.
#pragma once

#include <optional>

namespace velmora::window {

struct Rect {
  int x = 0;  // logical pixels, in the screen's coordinates
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a window is, as far as coming back to it goes: its normal (unmaximised) rectangle,
// and whether it was maximised over it.
struct Placement {
  Rect normal;
  bool maximized = false;
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct MiniPlayerSize {
  int width = 480;  // wanted, when the work area has room
  int min_width = 320;
  int margin = 16;  // from the work area's right and bottom edges
};

// The mini player's rectangle in the bottom-right corner of `work_area`: 16:9, as wide as
// wanted when there is room, narrower on a small work area but never below the minimum.
Rect mini_player_rect(const Rect& work_area, const MiniPlayerSize& size = {});

// The placement to come back to, kept on `work_area` (the monitor's where the window was):
// a rectangle partly off it moves in, as far as its size allows; its size stays.
Placement placement_on(const Placement& saved, const Rect& work_area);

// Whether the mini player is on, and what to come back to when it goes off.
class MiniPlayer {
 public:
  bool on() const { return saved_.has_value(); }
  // Turns it on from `current` on `work_area`: the rectangle to take, or nothing when it was
  // on already (the first placement stays the one to come back to).
  std::optional<Rect> enter(const Placement& current, const Rect& work_area);
  // Turns it off: the placement to come back to (to be kept on its monitor with
  // `placement_on`), or nothing when it was off.
  std::optional<Placement> leave();

 private:
  std::optional<Placement> saved_;
};

}  // namespace velmora::window
