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

// The same bytes with the working directory's "%" and "|" percent-encoded ("%25", "%7C"), so
// that a folder named with a "|" stays one piece and cannot shift the arguments. The
// arguments are joined as above: an argument holding a "|" is still split by the decoding.
// The form of the local socket, which only our own program speaks.
std::string encode_socket_handover(std::string_view working_directory, const std::vector<std::string>& arguments);
Handover decode_socket_handover(std::string_view bytes);

}  // namespace velmora::deeplink
