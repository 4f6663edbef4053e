/*
 * Builds outgoing frames and their JSON bodies, and reads the length from a received header.
 * Numbers are put together byte by byte, so the layout does not depend on the machine's byte
 * order.
 */
#include "services/discord/ipc_frames.h"

namespace velmora::discord {

namespace {

void put_u32(std::string& out, std::uint32_t value) {
  // Lowest byte first: 300 (0x012C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// With the replace handler, invalid UTF-8 in a string becomes U+FFFD instead of making dump()
// throw.
std::string encode_frame(Opcode opcode, const nlohmann::json& body) {
  // nlohmann's objects keep their members sorted by name; dump() without indentation writes
  // no whitespace and leaves non-ASCII text as UTF-8.
  const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string frame;
  frame.reserve(kHeaderSize + text.size());
  put_u32(frame, static_cast<std::uint32_t>(opcode));
  put_u32(frame, static_cast<std::uint32_t>(text.size()));
  return frame.append(text);
}

std::uint32_t body_length(std::string_view header) {
  std::uint32_t length = 0;
  // Needs at least 8 bytes, which the caller ensures. It starts at the highest byte, so 2C 01 00
  // 00 gives 300; the unsigned cast keeps bytes above 0x7F from being sign-extended.
  for (int i = 7; i >= 4; --i) length = (length << 8) | static_cast<unsigned char>(header[static_cast<std::size_t>(i)]);
  return length;
}

nlohmann::json handshake_body(std::string_view client_id) { return {{"client_id", std::string(client_id)}, {"v", 1}}; }

nlohmann::json activity_body(const Activity& activity, std::int64_t pid, std::string_view nonce) {
  const nlohmann::json assets = {{"large_image", activity.large_image}, {"large_text", activity.large_text}};
  const nlohmann::json shown = {{"assets", assets}, {"details", activity.details}, {"state", activity.state}};
  return {{"args", {{"activity", shown}, {"pid", pid}}}, {"cmd", "SET_ACTIVITY"}, {"nonce", std::string(nonce)}};
}

std::string uuid_v4(std::array<unsigned char, 16> random) {
  // Only the high bits are fixed: 0xFF becomes 0x4F here and 0xBF on the next line.
  random[6] = static_cast<unsigned char>((random[6] & 0x0F) | 0x40);  // version 4
  random[8] = static_cast<unsigned char>((random[8] & 0x3F) | 0x80);  // variant 10
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < random.size(); ++i) {
    // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[random[i] >> 4]);
    text.push_back(kHex[random[i] & 0x0F]);
  }
  return text;
}

}  // namespace velmora::discord
