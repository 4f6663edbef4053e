// Window operations the page may ask for; the platform's main window implements them.
#pragma once

#include <string>

namespace velmora::platform {

struct Size {
  int width = 0;
  int height = 0;
};

class WindowControls {
 public:
  virtual ~WindowControls() = default;
  virtual void minimize() = 0;
  virtual void toggle_maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void close() = 0;
  virtual void set_fullscreen(bool on) = 0;
  // Moves the window with the pointer while the primary button stays pressed.
  virtual void start_dragging() = 0;
  // Turns the mini player on (a small 16:9 window kept above others in the corner of its
  // monitor) or off (back to the size, place and maximised state it had); answers whether
  // it is on now. Full screen, maximising and bringing the window forward also turn it off.
  virtual bool set_mini_player(bool on) = 0;

  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_mini_player() const = 0;
  virtual std::string title() const = 0;
  virtual double scale_factor() const = 0;
  virtual Size inner_size() const = 0;  // logical pixels
  virtual Size outer_size() const = 0;
};

}  // namespace velmora::platform
