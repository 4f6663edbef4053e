// The frame that a GTK window without native decorations lacks: resizing from its edges and
// corners (window/resize_edges.h decides where), and moving it from a press the page has
// chosen to hand over. Both start the window system's own move or resize from the real
// press's button, position and time, which X and Wayland alike accept.
#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "platform/linux/glib_handles.h"
#include "window/resize_edges.h"

namespace velmora::platform {

class WindowFrame {
 public:
  // Watches the window's pointer events before the toolkit hands them to any widget. One
  // frame at a time: it takes over the display's event handler while it lives.
  explicit WindowFrame(GtkWindow* window);
  ~WindowFrame();
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // Lets the window system move the window with the primary button's press, if that press
  // is still held; false (nothing happens) when it is over or was never a real one.
  bool begin_move();

 private:
  struct Press {
    guint button = 0;
    double x_root = 0;
    double y_root = 0;
    guint32 time = 0;
  };

  static void on_event(GdkEvent* event, gpointer self);
  bool takes(GdkEvent* event);  // true: the event was the frame's and goes no further
  bool on_pointer_motion(GdkEvent* event, window::ResizeEdge edge);
  bool on_press(GdkEvent* event, window::ResizeEdge edge);
  bool on_release(GdkEvent* event);
  window::ResizeEdge edge_under(GdkEvent* event, GdkWindow* toplevel) const;
  bool button_held(guint button) const;
  void show_resize_cursor(GdkWindow* over, window::ResizeEdge edge);
  void restore_cursor();

  GtkWindow* window_;                       // weak: becomes null when the window goes
  std::optional<Press> last_press_;         // the primary button's press, until released or used
  bool swallowing_ = false;                 // a press in a band was kept from the page; so is its release
  GObjectHandle<GdkWindow> cursor_window_;  // where a resize cursor shows, and what it replaced
  GObjectHandle<GdkCursor> replaced_cursor_;
  window::ResizeEdge cursor_edge_ = window::ResizeEdge::none;
};

}  // namespace velmora::platform
