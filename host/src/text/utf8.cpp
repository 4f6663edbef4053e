#include "text/utf8.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace velmora::text {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The sequence at the front of `s`: its length and whether it is well-formed. An
// ill-formed one is as long as its maximal valid prefix (at least one byte).
std::pair<size_t, bool> scan(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = byte(0);
  if (c < 0x80) return {1, true};
  size_t length;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return {1, false};
  }
  size_t n = 1;
  for (; n < length && n < s.size(); ++n) {
    const unsigned char lo = n == 1 ? low : 0x80, hi = n == 1 ? high : 0xBF;
    if (byte(n) < lo || byte(n) > hi) return {n, false};
  }
  return {n, n == length};
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    // Runs of ASCII, eight bytes at a time: documents are mostly markup and spaces.
    while (bytes.size() >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data(), 8);
      if (word & 0x8080808080808080ull) break;
      bytes.remove_prefix(8);
    }
    if (bytes.empty()) break;
    const auto [length, valid] = scan(bytes);
    if (!valid) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto [length, valid] = scan(bytes);
    out.append(valid ? bytes.substr(0, length) : kReplacement);
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace velmora::text
