// The one window with its web view, as the portable host sees it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "bridge/page_sink.h"
#include "platform/system.h"
#include "platform/window_controls.h"

namespace velmora::platform {

struct AssetResponse {
  std::string body;
  std::string content_type;
};

struct MainWindowConfig {
  std::string label;
  std::string title;
  // What an automation session is told of the program: its name and version.
  std::string program_name;
  int version[3] = {0, 0, 0};
  int width = 0;  // initial and minimum inner size, logical pixels
  int height = 0;
  std::string_view icon_png;
  std::string scheme;                     // the asset scheme, e.g. "velmora"
  std::string entry_url;                  // loaded at creation
  std::vector<std::string> page_scripts;  // top frame of our origin only, before page scripts
  // Startup scripts the host may replace during the run (for pages loaded later), by id.
  std::vector<std::pair<std::string, std::string>> replaceable_scripts;
  std::string message_handler;  // name of the page's message handler
  // The script world that alone holds the message handlers, and the script that runs in it
  // (top frame of our origin only) to hand the page's own scripts a way to them.
  std::string script_world;
  std::string world_script;
  std::function<AssetResponse(std::string_view path)> serve_asset;
  // A command call, before its arguments are converted.
  std::function<void(const bridge::Caller&, const bridge::IncomingCall& call, bridge::Respond)> on_message;
  // The cookie layer's messages (no answer expected).
  std::string cookie_handler;
  std::function<void(const bridge::Caller&, std::string_view message)> on_cookies;
  UserFolders folders;
  bool automation = false;  // lets WebKitWebDriver drive the window
  // A page has gone (another replaced it, or its process ended): what the host held for it goes.
  std::function<void()> on_page_gone;
  // The page's process ended, or the main frame got another origin's document: whether to
  // load the app's page again now; when not, the window says `page_failed_text` with a button
  // `close_text` that closes it.
  std::function<bool()> may_reload;
  std::string page_failed_text;
  std::string close_text;
  // The mini player went on or off, whether the page asked or the window decided (full
  // screen, maximising, being brought forward, a new page).
  std::function<void(bool on)> on_mini_player_changed;
};

class MainWindow : public bridge::PageSink, public WindowControls {
 public:
  // Navigates the web view (tests and the automation harness use it).
  virtual void load(std::string_view url) = 0;
  // Replaces a replaceable startup script; pages loaded from now on get the new source.
  virtual void replace_startup_script(std::string_view id, const std::string& source) = 0;
  // Brings the window forward (shown, on the current desktop, focused), out of the mini
  // player if it was in it.
  virtual void present() = 0;
};

// How the desktop knows the program: its name for people and the id of its desktop entry,
// which desktop shells use to find its icon (the media controls show both).
struct DesktopIdentity {
  std::string_view name;
  std::string_view desktop_entry_id;
};

// Initialises the toolkit under that identity; false (with a message) when no display can be opened.
bool init_toolkit(int* argc, char*** argv, const DesktopIdentity& identity);
std::unique_ptr<MainWindow> create_main_window(MainWindowConfig config);
// Runs the event loop: `on_ready` first, then until the last window is closed.
void run_event_loop(const std::function<void()>& on_ready);
// Ends the event loop.
void quit_event_loop();

}  // namespace velmora::platform

namespace velmora::platform {
// The web engine's name and version, e.g. "WebKitGTK 2.50.6".
std::string runtime_version();
}  // namespace velmora::platform
