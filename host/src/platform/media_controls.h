// The desktop's media controls: while an episode's page is open the desktop shows a player
// under the program's name and icon, fed with what the page reports, and hands its requests
// (play, pause, seek, next) back to the page. While the page reports that it plays, or that
// it waits for data to play on, the screen saver is held off.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::platform {

// What the page plays, as it last reported it.
struct NowPlaying {
  std::string track;  // names the episode; a new text is a new track
  std::string title;
  std::string album;
  std::string artist;
  std::string art_url;
  double duration = 0;  // seconds; 0 while unknown
  double position = 0;  // seconds, at the moment of the report
  double rate = 1;      // playback speed
  bool playing = false;
  bool waiting = false;  // it should play but waits for data: not Playing, yet the screen stays on
  bool can_go_next = false;
};

// A request of the desktop, in the page's terms (the names of the web's media session actions).
struct MediaRequest {
  enum class Action { Play, Pause, SeekTo, NextTrack };
  Action action = Action::Play;
  double seek_time = 0;  // seconds, for SeekTo
};

constexpr std::string_view action_name(MediaRequest::Action action) {
  switch (action) {
    case MediaRequest::Action::Play: return "play";
    case MediaRequest::Action::Pause: return "pause";
    case MediaRequest::Action::SeekTo: return "seekto";
    case MediaRequest::Action::NextTrack: return "nexttrack";
  }
  return "";
}

struct MediaControlsHooks {
  std::function<void(const MediaRequest&)> on_request;
  std::function<void()> on_raise;  // the desktop asks to bring the window forward
};

class MediaControls {
 public:
  virtual ~MediaControls() = default;
  // Shows the player with this state (the first call puts it on the desktop).
  virtual void show(const NowPlaying& now) = 0;
  // Takes the player off the desktop; nothing when it is not shown.
  virtual void hide() = 0;
};

// `name` is how the desktop names the program; `desktop_entry_id` the id of its installed
// desktop entry (without ".desktop"), by which shells find its icon.
std::unique_ptr<MediaControls> create_media_controls(std::string_view name, std::string_view desktop_entry_id,
                                                     MediaControlsHooks hooks);

}  // namespace velmora::platform
