// Holds the desktop's screen saver off while an episode plays. The web engine would do it for a
// playing video, but its page process has no session bus (web_process_extension.cpp), so the
// host asks the desktop itself (org.freedesktop.ScreenSaver on the session bus).
#pragma once

#include <memory>
#include <string>

namespace velmora::platform {

class ScreenSaverInhibitor {
 public:
  // `application` is how the desktop names the program in its list of inhibitors.
  explicit ScreenSaverInhibitor(std::string application);
  ~ScreenSaverInhibitor();  // lets the screen saver go
  ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
  ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

  // Asks for the screen saver to be held off (true) or let go (false). Calls overlap freely:
  // an answer that comes after the wish changed is given back at once. A desktop without the
  // service leaves the screen saver as it is.
  void hold(bool held);

  struct Request;  // one hold, shared with the bus calls still under way

 private:
  std::shared_ptr<Request> request_;
};

}  // namespace velmora::platform
