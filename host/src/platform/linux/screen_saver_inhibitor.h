// Holds the desktop's screen saver off while an episode plays. The web engine would do it for a
// playing video, but its page process has no session bus (web_process_extension.cpp), so the
// host asks the desktop itself, in this order: the screen saver service
// (org.freedesktop.ScreenSaver), which most desktops offer; the desktop portal's Inhibit (idle),
// for desktops and sandboxes without it; the toolkit's own inhibit, through the desktop's
// session manager, as a last resort.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace velmora::platform {

// The toolkit's own way: `hold` answers a cookie, 0 when it cannot; `release` gives one back.
struct ToolkitInhibit {
  std::function<std::uint32_t()> hold;
  std::function<void(std::uint32_t cookie)> release;
};

// The toolkit's inhibit of the program's application, registering it on the session bus first
// when needed; holds nothing where the toolkit cannot.
ToolkitInhibit application_inhibit();

class ScreenSaverInhibitor {
 public:
  // `application` is how the desktop names the program in its list of inhibitors.
  explicit ScreenSaverInhibitor(std::string application, ToolkitInhibit last_resort = application_inhibit());
  ~ScreenSaverInhibitor();  // lets the screen saver go
  ScreenSaverInhibitor(const ScreenSaverInhibitor&) = delete;
  ScreenSaverInhibitor& operator=(const ScreenSaverInhibitor&) = delete;

  // Asks for the screen saver to be held off (true) or let go (false). Calls overlap freely:
  // an answer that comes after the wish changed is given back at once. Each new hold asks
  // the desktop afresh, from the first way on. Where no way answers, the screen saver stays
  // as it is.
  void hold(bool held);

  struct Request;  // one hold, shared with the bus calls still under way

 private:
  std::shared_ptr<Request> request_;
};

}  // namespace velmora::platform
