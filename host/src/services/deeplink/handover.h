// The bytes a later start hands to the running instance: the working directory, "|",
// the arguments joined with "|" (program path first) and one NUL byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::deeplink {

inline constexpr std::uint32_t kHandoverMarker = 1542;

struct Handover {
  std::string working_directory;
  std::vector<std::string> arguments;
};

std::string encode_handover(std::string_view working_directory, const std::vector<std::string>& arguments);

// Reads up to the first NUL, decodes UTF-8 with U+FFFD for invalid sequences and splits at
// every "|", keeping empty pieces: the first is the working directory.
Handover decode_handover(std::string_view bytes);

}  // namespace velmora::deeplink
