// What the media controls say on the bus, from the page's reports, without a bus.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/glib_handles.h"
#include "platform/linux/mpris_state.h"

namespace velmora::platform {
namespace {

using namespace std::chrono_literals;
using VariantHandle = std::unique_ptr<GVariant, ReleaseWith<g_variant_unref>>;

// The tests hand each moment to the state as an argument, so time passes by adding to t0 and
// nothing sleeps.
const MprisClock::time_point t0 = MprisClock::time_point{} + 1h;

// Times are in seconds. Members not set here keep their defaults, which the tests lean on: the
// album is empty, Previous gives no request, and the position advances one second per second.
NowPlaying episode(std::string track, bool playing, double position = 10) {
  NowPlaying now;
  now.track = std::move(track);
  now.title = "Пятый тайтл";
  now.artist = "1 серия";
  now.art_url = "http://media.test/poster.jpg";
  now.duration = 1500;
  now.position = position;
  now.playing = playing;
  now.can_go_next = true;
  return now;
}

// g_variant_ref_sink takes over a floating reference, which the handle then releases. The property
// must be one the state knows: an unknown one comes back as null, which cannot be sunk or printed.
// TRUE asks for type annotations, hence texts such as "int64" and "@a{sv}".
std::string text_of(const MprisState& state, const char* property, MprisClock::time_point at = t0) {
  const VariantHandle value(g_variant_ref_sink(state.player_property(property, at)));
  const GTextHandle printed(g_variant_print(value.get(), TRUE));
  return printed.get();
}

// Takes ownership of a floating `parameters`, so a variant passed in is used up by the call and
// must not be passed again. No request reads as "none"; a seek gets its target appended in
// seconds, with the six decimals of std::to_string.
std::string request_text(const MprisState& state, const char* method, GVariant* parameters,
                         MprisClock::time_point at = t0) {
  const VariantHandle owned(parameters ? g_variant_ref_sink(parameters) : nullptr);
  auto request = state.request_for(method, owned.get(), at);
  if (!request) return "none";
  std::string text(action_name(request->action));
  if (request->action == MediaRequest::Action::SeekTo) text += " " + std::to_string(request->seek_time);
  return text;
}

TEST(MprisState, BeforeAnyReportThePlayerIsStoppedAndCannotBeControlled) {
  MprisState state;
  EXPECT_EQ(text_of(state, "PlaybackStatus"), "'Stopped'");
  EXPECT_EQ(text_of(state, "Metadata"), "@a{sv} {}");
  EXPECT_EQ(text_of(state, "CanPlay"), "false");
  EXPECT_EQ(request_text(state, "Play", nullptr), "none");
  // Compared directly, not through text_of, because the answer for a property the state does not
  // offer is null.
  EXPECT_EQ(state.player_property("Shuffle", t0), nullptr);
}

TEST(MprisState, AReportBecomesStatusMetadataAndAbilities) {
  MprisState state;
  state.update(episode("5/1", true), t0);
  EXPECT_EQ(text_of(state, "PlaybackStatus"), "'Playing'");
  // An empty album is left out; the length is in microseconds.
  EXPECT_EQ(text_of(state, "Metadata"),
            "{'mpris:trackid': <objectpath '/net/velmora/papp/track/1'>, 'xesam:title': <'Пятый тайтл'>, "
            "'xesam:artist': <['1 серия']>, 'mpris:artUrl': <'http://media.test/poster.jpg'>, "
            "'mpris:length': <int64 1500000000>}");
  EXPECT_EQ(text_of(state, "CanGoNext"), "true");
  EXPECT_EQ(text_of(state, "CanSeek"), "true");

  // A duration of 0 stands for an unknown length: seeking is then off and the length is left out
  // of the metadata, not sent as 0.
  NowPlaying unknown_length = episode("5/1", false);
  unknown_length.duration = 0;
  unknown_length.can_go_next = false;
  state.update(unknown_length, t0);
  EXPECT_EQ(text_of(state, "PlaybackStatus"), "'Paused'");
  EXPECT_EQ(text_of(state, "CanSeek"), "false");
  EXPECT_EQ(text_of(state, "CanGoNext"), "false");
  EXPECT_EQ(text_of(state, "Metadata").find("mpris:length"), std::string::npos);
}

// update returns the names of the changed properties plus a flag for a jump in position. Two
// seconds after a report of 10, a report of 12 is where playback was expected to be, so nothing is
// named.
TEST(MprisState, AnUpdateNamesOnlyThePropertiesThatChanged) {
  MprisState state;
  const auto first = state.update(episode("5/1", true), t0);
  EXPECT_FALSE(first.properties.empty());

  EXPECT_TRUE(state.update(episode("5/1", true, 12), t0 + 2s).properties.empty()) << "playing on changes nothing";
  EXPECT_EQ(state.update(episode("5/1", false, 12), t0 + 2s).properties, std::vector<std::string>{"PlaybackStatus"});

  // The next episode is a new track even with equal texts.
  const auto next = state.update(episode("5/2", false, 0), t0 + 3s);
  // Title and artist are equal, yet the track id in the metadata went from 1 to 2, and that alone
  // makes Metadata a change.
  EXPECT_EQ(next.properties, std::vector<std::string>{"Metadata"});
  EXPECT_FALSE(next.seeked) << "a new track starts where it starts";
  EXPECT_NE(text_of(state, "Metadata").find("/net/velmora/papp/track/2"), std::string::npos);
}

// While playing, the position is the last reported one plus elapsed time × rate, capped at the
// duration. A report counts as a seek when it lies too far from that estimate.
TEST(MprisState, PositionMovesOnWhilePlayingAndAJumpIsASeek) {
  MprisState state;
  state.update(episode("5/1", true, 10), t0);
  EXPECT_EQ(state.position_us(t0 + 3s), 13'000'000);

  // 13 is what the old rate predicts after three seconds, so the new rate arrives without a seek.
  // From here one second adds two: 13 + 1 × 2 = 15.
  NowPlaying faster = episode("5/1", true, 13);
  faster.rate = 2;
  EXPECT_FALSE(state.update(faster, t0 + 3s).seeked);
  EXPECT_EQ(state.position_us(t0 + 4s), 15'000'000);

  // The estimate is 15 and the report 15.4. The gap is too small for a seek, but the reported
  // value still replaces the estimate, as the next check shows.
  EXPECT_FALSE(state.update(episode("5/1", false, 15.4), t0 + 4s).seeked) << "within a report's jitter";
  EXPECT_EQ(state.position_us(t0 + 60s), 15'400'000) << "paused: the position stays";
  EXPECT_TRUE(state.update(episode("5/1", false, 300), t0 + 61s).seeked);
  EXPECT_EQ(state.position_us(t0 + 61s), 300'000'000);

  // 1499 + 10 would be 1509, past the duration of 1500.
  state.update(episode("5/1", true, 1499), t0);
  EXPECT_EQ(state.position_us(t0 + 10s), 1'500'000'000) << "never past the end";
}

// Seek is relative and clamped: from 100 s, +30 s gives 130, -500 s gives 0 and +9000 s gives
// 1500. SetPosition is absolute and is ignored, not clamped, when the position lies past the end
// or the path names another track.
TEST(MprisState, MethodCallsBecomeThePagesRequests) {
  MprisState state;
  state.update(episode("5/1", true, 100), t0);
  // Read after the update, since SetPosition is accepted only with the path of the current track.
  const std::string track = state.track_path();
  struct Case {
    const char* method;
    // Floating variants; request_text takes them over, so a row can be run only once.
    GVariant* parameters;
    const char* expected;
  } cases[] = {
      {"Play", nullptr, "play"},
      {"Pause", nullptr, "pause"},
      {"Stop", nullptr, "pause"},
      {"PlayPause", nullptr, "pause"},
      {"Next", nullptr, "nexttrack"},
      {"Previous", nullptr, "none"},
      {"Seek", g_variant_new("(x)", G_GINT64_CONSTANT(30'000'000)), "seekto 130.000000"},
      {"Seek", g_variant_new("(x)", G_GINT64_CONSTANT(-500'000'000)), "seekto 0.000000"},
      {"Seek", g_variant_new("(x)", G_GINT64_CONSTANT(9'000'000'000)), "seekto 1500.000000"},
      {"SetPosition", g_variant_new("(ox)", track.c_str(), G_GINT64_CONSTANT(42'000'000)), "seekto 42.000000"},
      {"SetPosition", g_variant_new("(ox)", "/net/velmora/papp/track/9", G_GINT64_CONSTANT(42'000'000)), "none"},
      {"SetPosition", g_variant_new("(ox)", track.c_str(), G_GINT64_CONSTANT(1'600'000'000)), "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(request_text(state, c.method, c.parameters), c.expected) << c.method;

  // PlayPause follows the state; Next needs a next episode.
  NowPlaying last = episode("5/1", false, 100);
  last.can_go_next = false;
  state.update(last, t0);
  EXPECT_EQ(request_text(state, "PlayPause", nullptr), "play");
  EXPECT_EQ(request_text(state, "Next", nullptr), "none");
}

}  // namespace
}  // namespace velmora::platform
