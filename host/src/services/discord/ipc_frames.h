// The Discord client's local IPC frames: an 8-byte little-endian header (opcode, body
// length in bytes) and a compact JSON body whose object members are in ascending order.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmora::discord {

enum class Opcode : std::uint32_t { handshake = 0, frame = 1 };

inline constexpr std::size_t kHeaderSize = 8;

// Header and body of one frame, ready to write.
std::string encode_frame(Opcode opcode, const nlohmann::json& body);

// The body length a header announces.
std::uint32_t body_length(std::string_view header);

// {"client_id": "...", "v": 1}
nlohmann::json handshake_body(std::string_view client_id);

struct Activity {
  std::string details;
  std::string state;
  std::string large_image;
  std::string large_text;
};

// The SET_ACTIVITY command for `activity` of process `pid`, with `nonce`.
nlohmann::json activity_body(const Activity& activity, std::int64_t pid, std::string_view nonce);

// A version-4 UUID in its lower-case hyphenated form, made from 16 random bytes.
std::string uuid_v4(std::array<unsigned char, 16> random);

}  // namespace velmora::discord
