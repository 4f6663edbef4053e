#include "platform/linux/window_frame.h"

#include <string>
#include <utility>

namespace velmora::platform {

namespace {

using window::ResizeEdge;

GdkWindowEdge gdk_edge(ResizeEdge edge) {
  switch (edge) {
    case ResizeEdge::north: return GDK_WINDOW_EDGE_NORTH;
    case ResizeEdge::north_east: return GDK_WINDOW_EDGE_NORTH_EAST;
    case ResizeEdge::east: return GDK_WINDOW_EDGE_EAST;
    case ResizeEdge::south_east: return GDK_WINDOW_EDGE_SOUTH_EAST;
    case ResizeEdge::south: return GDK_WINDOW_EDGE_SOUTH;
    case ResizeEdge::south_west: return GDK_WINDOW_EDGE_SOUTH_WEST;
    case ResizeEdge::west: return GDK_WINDOW_EDGE_WEST;
    case ResizeEdge::north_west:
    case ResizeEdge::none: break;
  }
  return GDK_WINDOW_EDGE_NORTH_WEST;
}

}  // namespace

WindowFrame::WindowFrame(GtkWindow* window) : window_(window) {
  g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
  gdk_event_handler_set(&WindowFrame::on_event, this, nullptr);
}

WindowFrame::~WindowFrame() {
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  restore_cursor();
  if (window_) g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
}

bool WindowFrame::begin_move() {
  const auto press = std::exchange(last_press_, std::nullopt);
  // A press already released, or one only made up inside the program (automation), has no
  // pointer for the window system to follow: the window would stick to it until a click.
  if (!window_ || !press || !button_held(press->button)) return false;
  gtk_window_begin_move_drag(window_, static_cast<gint>(press->button), static_cast<gint>(press->x_root),
                             static_cast<gint>(press->y_root), press->time);
  return true;
}

// Every event of the display passes here before the toolkit has it; the frame keeps what
// belongs to it and hands the rest on.
void WindowFrame::on_event(GdkEvent* event, gpointer self) {
  if (!static_cast<WindowFrame*>(self)->takes(event)) gtk_main_do_event(event);
}

bool WindowFrame::takes(GdkEvent* event) {
  GdkWindow* toplevel = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  if (!toplevel || !event->any.window || gdk_window_get_toplevel(event->any.window) != toplevel) return false;
  switch (event->type) {
    case GDK_MOTION_NOTIFY: return on_pointer_motion(event, edge_under(event, toplevel));
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS: return on_press(event, edge_under(event, toplevel));
    case GDK_BUTTON_RELEASE: return on_release(event);
    case GDK_LEAVE_NOTIFY: restore_cursor(); return false;
    default: return false;
  }
}

// Over a band the pointer shows the resize shape and the page sees no motion; a drag the
// page began goes on reaching it wherever the pointer goes.
bool WindowFrame::on_pointer_motion(GdkEvent* event, ResizeEdge edge) {
  constexpr auto buttons = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
  if (edge == ResizeEdge::none || ((event->motion.state & buttons) && !swallowing_)) {
    restore_cursor();
    return false;
  }
  show_resize_cursor(event->any.window, edge);
  return true;
}

// A press in a band never reaches the page; with the primary button held it resizes.
bool WindowFrame::on_press(GdkEvent* event, ResizeEdge edge) {
  const GdkEventButton& press = event->button;
  if (edge != ResizeEdge::none) {
    swallowing_ = true;
    if (press.type == GDK_BUTTON_PRESS && press.button == GDK_BUTTON_PRIMARY && button_held(press.button)) {
      gtk_window_begin_resize_drag(window_, gdk_edge(edge), static_cast<gint>(press.button),
                                   static_cast<gint>(press.x_root), static_cast<gint>(press.y_root), press.time);
    }
    return true;
  }
  // A press the page has starts afresh: the release of a resize the window system carried
  // to its end never came here, and must not cost this press its own.
  swallowing_ = false;
  if (press.type == GDK_BUTTON_PRESS && press.button == GDK_BUTTON_PRIMARY) {
    last_press_ = Press{press.button, press.x_root, press.y_root, press.time};
  }
  return false;
}

bool WindowFrame::on_release(GdkEvent* event) {
  if (event->button.button == GDK_BUTTON_PRIMARY) last_press_.reset();
  return std::exchange(swallowing_, false);
}

ResizeEdge WindowFrame::edge_under(GdkEvent* event, GdkWindow* toplevel) const {
  double x = 0, y = 0;
  if (!gdk_event_get_coords(event, &x, &y)) return ResizeEdge::none;
  // From the window the event came to up to the toplevel's own coordinates.
  for (GdkWindow* at = event->any.window; at && at != toplevel; at = gdk_window_get_parent(at)) {
    gdk_window_coords_to_parent(at, x, y, &x, &y);
  }
  const GdkWindowState state = gdk_window_get_state(toplevel);
  const window::FrameState frame{gdk_window_get_width(toplevel), gdk_window_get_height(toplevel),
                                 (state & GDK_WINDOW_STATE_MAXIMIZED) != 0, (state & GDK_WINDOW_STATE_FULLSCREEN) != 0};
  return window::resize_edge_at(x, y, frame);
}

// Asks the window system (X) or the last input it sent (Wayland) whether the button is down
// now; events that automation makes up inside the program never change that.
bool WindowFrame::button_held(guint button) const {
  GdkWindow* toplevel = window_ ? gtk_widget_get_window(GTK_WIDGET(window_)) : nullptr;
  if (!toplevel || button < 1 || button > 5) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(toplevel)));
  GdkModifierType mask{};
  gdk_window_get_device_position(toplevel, pointer, nullptr, nullptr, &mask);
  return (mask & (GDK_BUTTON1_MASK << (button - 1))) != 0;
}

void WindowFrame::show_resize_cursor(GdkWindow* over, ResizeEdge edge) {
  if (!over) return;
  if (cursor_window_.get() != over) {
    restore_cursor();
    cursor_window_ = share(over);
    GdkCursor* current = gdk_window_get_cursor(over);
    replaced_cursor_ = current ? share(current) : nullptr;
  } else if (cursor_edge_ == edge) {
    return;
  }
  cursor_edge_ = edge;
  const auto cursor = adopt(
      gdk_cursor_new_from_name(gdk_window_get_display(over), std::string(window::resize_cursor_name(edge)).c_str()));
  gdk_window_set_cursor(over, cursor.get());
}

void WindowFrame::restore_cursor() {
  if (cursor_window_ && !gdk_window_is_destroyed(cursor_window_.get())) {
    gdk_window_set_cursor(cursor_window_.get(), replaced_cursor_.get());
  }
  cursor_window_.reset();
  replaced_cursor_.reset();
  cursor_edge_ = ResizeEdge::none;
}

}  // namespace velmora::platform
