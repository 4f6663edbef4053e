// What the MPRIS player says on the bus, worked out from the page's last report alone (no
// bus here): property values, which of them a new report changes, and the page request a
// method call stands for.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media_controls.h"

namespace velmora::platform {

using MprisClock = std::chrono::steady_clock;

class MprisState {
 public:
  struct Change {
    std::vector<std::string> properties;  // Player properties whose values differ now
    bool seeked = false;                  // the position jumped (not by playing on)
  };

  // Takes the page's report, made at `at`.
  Change update(const NowPlaying& now, MprisClock::time_point at);

  // The value of a Player property at `now` (a new floating reference), or nullptr for a
  // property the interface does not have.
  GVariant* player_property(std::string_view name, MprisClock::time_point now) const;
  // Microseconds into the track at `now`: the reported position, moved on while playing.
  std::int64_t position_us(MprisClock::time_point now) const;
  // The object path naming the current track.
  std::string track_path() const;

  // What a Player method call (with its parameters tuple) asks of the page, or nothing: a
  // method this player ignores, or a SetPosition of a track no longer playing.
  std::optional<MediaRequest> request_for(std::string_view method, GVariant* parameters,
                                          MprisClock::time_point now) const;

 private:
  NowPlaying now_;
  MprisClock::time_point reported_at_{};
  std::uint64_t track_number_ = 0;
};

// The value of a property of the org.mpris.MediaPlayer2 interface, or nullptr.
GVariant* root_property(std::string_view name, std::string_view identity, std::string_view desktop_entry_id);

// The introspection data of both interfaces.
extern const char* const kMprisInterfaces;

}  // namespace velmora::platform
