// `NowPlaying` as the page sends it: the `state` argument of "plugin:media-controls|update".
#pragma once

#include <optional>

#include "bridge/args.h"
#include "platform/media_controls.h"

namespace velmora::bridge {
// An object {track, title, album, artist, artUrl, duration, position, rate, playing, waiting, canGoNext}
// (texts may be absent, numbers must be numbers, `playing` is required), or null for "nothing
// plays". Refused with the bridge's invalid-args text naming the member.
template <>
struct ArgReader<std::optional<platform::NowPlaying>> {
  static Result<std::optional<platform::NowPlaying>> read(const json& args, std::string_view command,
                                                          std::string_view key);
};
}  // namespace velmora::bridge
