/*
 * Decodes standard base64 strictly, refusing alternative spellings of the same bytes. A first pass
 * checks the symbols, then come length and padding, and only after that are bits gathered into
 * bytes, so the decoding loop needs no symbol checks of its own.
 */
#include "services/updater/base64.h"

#include <array>
#include <cstdint>

namespace velmora::services::updater {

namespace {

// Maps a byte to its 6-bit value; -1 marks bytes outside the alphabet, '=' among them.
constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> table{};
  table.fill(-1);
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = std::int8_t(i);
  return table;
}();

std::string symbol_at(std::string_view kind, unsigned char byte, std::size_t offset) {
  return std::string(kind) + " " + std::to_string(byte) + ", offset " + std::to_string(offset) + ".";
}

}  // namespace

Result<std::string> decode_base64(std::string_view text) {
  // Padding: at most two '=' and only at the very end.
  std::size_t data_length = text.size();
  while (data_length > 0 && text[data_length - 1] == '=') --data_length;
  const std::size_t padding = text.size() - data_length;
  for (std::size_t i = 0; i < data_length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (kValues[byte] < 0) {
      // An '=' found here has data after it, as in "TQ==TQ==".
      if (byte == '=') return Failure{"Invalid padding"};
      return Failure{symbol_at("Invalid symbol", byte, i)};
    }
  }
  // A single leftover symbol carries 6 bits, too few for a byte.
  if (data_length % 4 == 1) return Failure{"Invalid input length."};
  // "TWE=" has 3 data symbols, so one '=' is expected; a multiple of 4 expects none.
  const std::size_t expected_padding = (4 - data_length % 4) % 4;
  if (padding != expected_padding) return Failure{"Invalid padding"};

  std::string out;
  out.reserve(data_length / 4 * 3 + 2);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_length; ++i) {
    // Bits shifted out at the top were already written: no more than 12 are pending at a time.
    accumulator = (accumulator << 6) | static_cast<std::uint32_t>(kValues[static_cast<unsigned char>(text[i])]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((accumulator >> bits) & 0xff));
    }
  }
  // The bits left over in the last symbol must be zero.
  if (bits > 0 && (accumulator & ((1u << bits) - 1)) != 0) {
    // "TQ==" passes, but "TR==" leaves 0001 in its last 4 bits and ends here.
    return Failure{
        symbol_at("Invalid last symbol", static_cast<unsigned char>(text[data_length - 1]), data_length - 1)};
  }
  return out;
}

}  // namespace velmora::services::updater
