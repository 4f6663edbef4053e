/*
 * Holds the last playback report and derives from it what the media controls show and ask for.
 * update() stores a report and tells which announced properties changed and whether the position
 * jumped. Between reports position_us() works out the position from the time passed, and both
 * property reads and relative seeks build on it. request_for() turns a bus call into a request
 * without touching the state, which changes only with the next report. A track count of zero means
 * nothing has been reported yet, and the properties and requests depend on that.
 */
#include "platform/linux/mpris_state.h"

#include <algorithm>
#include <cmath>

#include "platform/linux/glib_handles.h"

namespace velmora::platform {

namespace {

// The page's speeds run from a quarter to twice the normal one.
constexpr double kMinimumRate = 0.25;
constexpr double kMaximumRate = 2;
// A report whose position strays this far from where playing on would have led is a seek.
constexpr double kSeekTolerance = 1.0;

// Player properties announced by PropertiesChanged (Position is read, never announced).
constexpr std::string_view kAnnounced[] = {"PlaybackStatus", "Rate",     "Metadata", "CanGoNext",
                                           "CanPlay",        "CanPause", "CanSeek"};

using VariantHandle = std::unique_ptr<GVariant, ReleaseWith<g_variant_unref>>;

// Rounds to the nearest microsecond, so 1.5 becomes 1500000. The input must be finite, as llround
// has no meaningful result otherwise.
std::int64_t to_us(double seconds) { return static_cast<std::int64_t>(std::llround(seconds * 1e6)); }

// Turns NaN and infinity into 0, which for a duration means that the length is unknown.
double finite_or_zero(double value) { return std::isfinite(value) ? value : 0; }

}  // namespace

// The order of the two interfaces matters, as they are registered by index. The argument types
// here must match the formats that request_for unpacks.
const char* const kMprisInterfaces = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" type="x" name="Offset"/></method>
    <method name="SetPosition">
      <arg direction="in" type="o" name="TrackId"/>
      <arg direction="in" type="x" name="Position"/>
    </method>
    <method name="OpenUri"><arg direction="in" type="s" name="Uri"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>
    </property>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read">
      <annotation name="org.freedesktop.DBus.Property.EmitsChangedSignal" value="false"/>
    </property>
  </interface>
</node>)";

// Compares the properties as they read before and after storing the report. On the first report
// the old values are those of an empty player, so PlaybackStatus goes from "Stopped" to "Playing"
// or "Paused" and counts as changed.
MprisState::Change MprisState::update(const NowPlaying& now, MprisClock::time_point at) {
  std::vector<VariantHandle> old_values;
  // player_property returns floating references; sinking them gives each handle a reference of its
  // own to release.
  for (auto name : kAnnounced) old_values.emplace_back(g_variant_ref_sink(player_property(name, at)));
  const bool first = track_number_ == 0;
  const bool same_track = !first && now.track == now_.track;
  // Has to be worked out before now_ and reported_at_ are overwritten, as it extends the old
  // report up to this moment.
  const double expected = position_us(at) / 1e6;

  // A new number gives a new track path, so Metadata changes even when two tracks share title,
  // artist and album.
  if (!same_track) ++track_number_;
  now_ = now;
  now_.duration = std::max(0.0, finite_or_zero(now.duration));
  now_.position = std::max(0.0, finite_or_zero(now.position));
  // A zero, negative, NaN or infinite rate falls back to normal speed, which keeps the
  // extrapolated position finite and moving forward.
  now_.rate = now.rate > 0 && std::isfinite(now.rate) ? now.rate : 1;
  reported_at_ = at;

  Change change;
  for (std::size_t i = 0; i < std::size(kAnnounced); ++i) {
    const VariantHandle value(g_variant_ref_sink(player_property(kAnnounced[i], at)));
    if (!g_variant_equal(value.get(), old_values[i].get())) change.properties.emplace_back(kAnnounced[i]);
  }
  // With 10 s reported at rate 1.5, 4 s of playing lead to 16 s: a new report of 16.4 s is no
  // seek, one of 30 s is. A change of track never counts as one.
  change.seeked = same_track && std::abs(now_.position - expected) > kSeekTolerance;
  return change;
}

// Playing on from 50 s at rate 2 for 10 s gives 70 s, which a duration of 60 s cuts to 60000000.
// While paused the reported position stands, and an unknown duration sets no upper limit.
std::int64_t MprisState::position_us(MprisClock::time_point now) const {
  double seconds = now_.position;
  if (now_.playing && now > reported_at_) {
    seconds += std::chrono::duration<double>(now - reported_at_).count() * now_.rate;
  }
  if (now_.duration > 0) seconds = std::min(seconds, now_.duration);
  return to_us(seconds);
}

// Names the current track to clients; SetPosition has to send the same path back, which exposes
// requests meant for an earlier track.
std::string MprisState::track_path() const { return "/net/velmora/papp/track/" + std::to_string(track_number_); }

// Returns a floating reference for the caller to take over, or null for an unknown name. Names
// listed in kAnnounced must have a branch here, as update() uses the results unchecked.
GVariant* MprisState::player_property(std::string_view name, MprisClock::time_point now) const {
  const bool shown = track_number_ > 0;
  if (name == "PlaybackStatus") {
    return g_variant_new_string(!shown ? "Stopped" : now_.playing ? "Playing" : "Paused");
  }
  if (name == "Metadata") {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    // Before the first report the result is an empty dictionary. Afterwards the track id and title
    // are present in every case, the other entries only when known.
    if (shown) {
      g_variant_builder_add(&builder, "{sv}", "mpris:trackid", g_variant_new_object_path(track_path().c_str()));
      g_variant_builder_add(&builder, "{sv}", "xesam:title", g_variant_new_string(now_.title.c_str()));
      if (!now_.album.empty()) {
        g_variant_builder_add(&builder, "{sv}", "xesam:album", g_variant_new_string(now_.album.c_str()));
      }
      if (!now_.artist.empty()) {
        // xesam:artist is a list of strings by definition, so the single name is wrapped in a list
        // of one.
        const char* artists[] = {now_.artist.c_str(), nullptr};
        g_variant_builder_add(&builder, "{sv}", "xesam:artist", g_variant_new_strv(artists, 1));
      }
      if (!now_.art_url.empty()) {
        g_variant_builder_add(&builder, "{sv}", "mpris:artUrl", g_variant_new_string(now_.art_url.c_str()));
      }
      if (now_.duration > 0) {
        g_variant_builder_add(&builder, "{sv}", "mpris:length", g_variant_new_int64(to_us(now_.duration)));
      }
    }
    return g_variant_builder_end(&builder);
  }
  if (name == "Position") return g_variant_new_int64(position_us(now));
  if (name == "Rate") return g_variant_new_double(now_.rate);
  if (name == "Volume") return g_variant_new_double(1);
  if (name == "MinimumRate") return g_variant_new_double(kMinimumRate);
  if (name == "MaximumRate") return g_variant_new_double(kMaximumRate);
  if (name == "CanGoNext") return g_variant_new_boolean(shown && now_.can_go_next);
  if (name == "CanGoPrevious") return g_variant_new_boolean(false);
  if (name == "CanPlay" || name == "CanPause" || name == "CanControl") return g_variant_new_boolean(shown);
  // Matches the check in seek_to: without a known duration, seeking is neither offered nor carried
  // out.
  if (name == "CanSeek") return g_variant_new_boolean(shown && now_.duration > 0);
  return nullptr;
}

// An empty result means the call is ignored, as for the declared Previous and OpenUri, which have
// no branch here.
std::optional<MediaRequest> MprisState::request_for(std::string_view method, GVariant* parameters,
                                                    MprisClock::time_point now) const {
  using Action = MediaRequest::Action;
  if (track_number_ == 0) return std::nullopt;
  // Stop keeps the episode open: the page has nothing to stop but playing.
  if (method == "Play") return MediaRequest{Action::Play};
  if (method == "Pause" || method == "Stop") return MediaRequest{Action::Pause};
  // Settled here from the last report, so the receiver gets a definite Play or Pause rather than a
  // toggle.
  if (method == "PlayPause") return MediaRequest{now_.playing ? Action::Pause : Action::Play};
  if (method == "Next") {
    if (!now_.can_go_next) return std::nullopt;
    return MediaRequest{Action::NextTrack};
  }
  // Limits the target to the track: seeking back 10 s from 5 s gives -5 s and lands at 0, and a
  // target past the end lands on the duration. The check for a positive duration also keeps the
  // bounds of clamp in order.
  auto seek_to = [&](double seconds) -> std::optional<MediaRequest> {
    if (now_.duration <= 0) return std::nullopt;
    return MediaRequest{Action::SeekTo, std::clamp(seconds, 0.0, now_.duration)};
  };
  if (method == "Seek") {
    gint64 offset = 0;
    g_variant_get(parameters, "(x)", &offset);
    // The offset is relative to the position at this moment, not to the last report: 100 s plus
    // 15000000 microseconds asks for 115 s.
    return seek_to((position_us(now) + offset) / 1e6);
  }
  if (method == "SetPosition") {
    const char* track = nullptr;
    gint64 position = 0;
    // The & makes track point into parameters, so it is not freed and is valid only as long as
    // they are.
    g_variant_get(parameters, "(&ox)", &track, &position);
    // MPRIS ignores a position outside the track, and a request for another track.
    if (track_path() != track || position < 0 || position > to_us(now_.duration)) return std::nullopt;
    // With an unknown duration a position of 0 passes the check above, and seek_to turns it down.
    return seek_to(position / 1e6);
  }
  return std::nullopt;
}

GVariant* root_property(std::string_view name, std::string_view identity, std::string_view desktop_entry_id) {
  // A string_view need not end in a null character, so it is copied into a string before GLib
  // reads it.
  if (name == "Identity") return g_variant_new_string(std::string(identity).c_str());
  if (name == "DesktopEntry") return g_variant_new_string(std::string(desktop_entry_id).c_str());
  if (name == "CanRaise") return g_variant_new_boolean(true);
  if (name == "CanQuit" || name == "HasTrackList") return g_variant_new_boolean(false);
  // Both lists are empty but still typed as string arrays, as the interface declares.
  if (name == "SupportedUriSchemes" || name == "SupportedMimeTypes") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

}  // namespace velmora::platform
