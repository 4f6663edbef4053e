// Where a window without native decorations may be resized from: a thin band along each
// edge and a larger square at each corner, as a decorated window's frame offers. One table,
// tested without a window; the platform layer starts the window system's resize from it.
#pragma once

#include <string_view>

namespace velmora::window {

enum class ResizeEdge { none, north, north_east, east, south_east, south, south_west, west, north_west };

struct ResizeBands {
  int edge = 5;     // logical pixels inside each edge
  int corner = 12;  // side of the square inside each corner
};

struct FrameState {
  int width = 0;  // the window's size, logical pixels
  int height = 0;
  bool maximized = false;
  bool fullscreen = false;
};

// Whether the window's size may be changed from its edges now: not while it fills the
// screen or its work area.
bool may_resize(const FrameState& frame);

// The edge or corner at the point (x, y), counted from the window's top-left corner;
// `none` for a point inside the bands, outside the window, or when the window may not be
// resized now.
ResizeEdge resize_edge_at(double x, double y, const FrameState& frame, const ResizeBands& bands = {});

// The pointer shape over an edge or corner, by its standard (CSS) name; empty for `none`.
std::string_view resize_cursor_name(ResizeEdge edge);

}  // namespace velmora::window
