/*
 * Converts the page's JSON state into a NowPlaying, or into an empty optional for null. The outer
 * value is checked first, then each member through take(), whose message is wrapped with the
 * command and argument key.
 */
#include "services/media/now_playing_arg.h"

namespace velmora::bridge {

namespace {

// Reads one member into `out`; absent or null keeps what `out` holds. The refusal's detail otherwise.
template <typename T>
std::optional<std::string> take(const json& state, const char* name, T& out) {
  auto it = state.find(name);
  // Leaving `out` alone lets the defaults of NowPlaying stand for members that were not sent.
  if (it == state.end() || it->is_null()) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) return std::string(name) + ": " + type_mismatch(*it, "a string");
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!it->is_boolean()) return std::string(name) + ": " + type_mismatch(*it, "a boolean");
  } else {
    // Whole numbers pass as well, so a duration of 3 is accepted like 3.0, while the text "3" is
    // refused.
    if (!it->is_number()) return std::string(name) + ": " + type_mismatch(*it, "f64");
  }
  out = it->get<T>();
  return std::nullopt;
}

}  // namespace

Result<std::optional<platform::NowPlaying>> ArgReader<std::optional<platform::NowPlaying>>::read(
    const json& args, std::string_view command, std::string_view key) {
  const json* value = find_arg(args, key);
  // A missing argument is an error, unlike an explicit null, which means that nothing plays.
  if (!value) return missing_arg(command, key);
  if (value->is_null()) return std::optional<platform::NowPlaying>();
  if (!value->is_object()) return Failure{invalid_args(command, key, type_mismatch(*value, "an object or null"))};
  // take() lets absent members pass, so the required one has to be checked beforehand.
  if (!value->contains("playing")) return Failure{invalid_args(command, key, "missing field `playing`")};

  platform::NowPlaying now;
  // The braced list runs every take() in order before the loop starts; the first problem in that
  // order is reported, and the partly filled `now` is discarded.
  for (auto problem :
       {take(*value, "track", now.track), take(*value, "title", now.title), take(*value, "album", now.album),
        take(*value, "artist", now.artist), take(*value, "artUrl", now.art_url), take(*value, "duration", now.duration),
        take(*value, "position", now.position), take(*value, "rate", now.rate), take(*value, "playing", now.playing),
        take(*value, "waiting", now.waiting), take(*value, "canGoNext", now.can_go_next)}) {
    if (problem) return Failure{invalid_args(command, key, *problem)};
  }
  return std::optional<platform::NowPlaying>(std::move(now));
}

}  // namespace velmora::bridge
