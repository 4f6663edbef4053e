// UTF-8 checks shared by the store (which refuses ill-formed documents) and the
// hand-over between instances (which repairs them).
#pragma once

#include <string>
#include <string_view>

namespace velmora::text {

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Replaces each ill-formed sequence (its maximal valid prefix) by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace velmora::text
