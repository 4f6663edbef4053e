/*
 * Maps a pointer position to the edge or corner it would resize, and that to a cursor name. The
 * tests run from refusals through corners to edges, and the first match wins.
 */
#include "window/resize_edges.h"

namespace velmora::window {

bool may_resize(const FrameState& frame) { return !frame.maximized && !frame.fullscreen; }

ResizeEdge resize_edge_at(double x, double y, const FrameState& frame, const ResizeBands& bands) {
  if (!may_resize(frame)) return ResizeEdge::none;
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return ResizeEdge::none;
  // With a width of 800, x = 795 gives 5 and is in the east band, x = 794 gives 6 and is not.
  // Hence `<=` here but `<` on the left and top: both bands are then five pixels wide.
  const double right = frame.width - x;  // distances from each edge, in (0, size]
  const double bottom = frame.height - y;
  const bool near_left = x < bands.corner, near_right = right <= bands.corner;
  const bool near_top = y < bands.corner, near_bottom = bottom <= bands.corner;
  // Corners go first because they overlap the edge bands: (3, 8) is also within the west band.
  if (near_top && near_left) return ResizeEdge::north_west;
  if (near_top && near_right) return ResizeEdge::north_east;
  if (near_bottom && near_left) return ResizeEdge::south_west;
  if (near_bottom && near_right) return ResizeEdge::south_east;
  if (y < bands.edge) return ResizeEdge::north;
  if (bottom <= bands.edge) return ResizeEdge::south;
  if (x < bands.edge) return ResizeEdge::west;
  if (right <= bands.edge) return ResizeEdge::east;
  return ResizeEdge::none;
}

std::string_view resize_cursor_name(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::north: return "n-resize";
    case ResizeEdge::north_east: return "ne-resize";
    case ResizeEdge::east: return "e-resize";
    case ResizeEdge::south_east: return "se-resize";
    case ResizeEdge::south: return "s-resize";
    case ResizeEdge::south_west: return "sw-resize";
    case ResizeEdge::west: return "w-resize";
    case ResizeEdge::north_west: return "nw-resize";
    case ResizeEdge::none: return {};
  }
  return {};
}

}  // namespace velmora::window
