// Standard base64 with padding, decoded strictly: the updater's public key and signatures.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::services::updater {

// The decoded bytes, or the decoder's text: "Invalid symbol 33, offset 4.",
// "Invalid last symbol 66, offset 3.", "Invalid padding" or "Invalid input length.".
Result<std::string> decode_base64(std::string_view text);

}  // namespace velmora::services::updater
