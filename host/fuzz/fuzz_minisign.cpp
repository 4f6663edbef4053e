// Minisign public keys and signatures from untrusted text. An input is a key file, NUL, a
// signature file, NUL, then the signed data. Any input parses or fails without harm; when a
// signature verifies, verifying piece by piece agrees, and one changed byte of the data or of
// the trusted comment makes it fail.
#include <cstdint>
#include <string>

#include "property.h"
#include "services/updater/minisign.h"

namespace {

using namespace velmora::services::updater;

// The part of `rest` before the next NUL (all of it without one); `rest` keeps what follows.
std::string_view take_part(std::string_view& rest) {
  const auto end = rest.find('\0');
  const std::string_view part = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return part;
}

bool stream_verifies(const MinisignKey& key, const MinisignSignature& signature, std::string_view data,
                     std::size_t piece) {
  MinisignStream stream(key, signature);
  for (std::size_t at = 0; at < data.size(); at += piece) stream.update(data.substr(at, piece));
  return stream.finish().has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view rest = velmora::fuzz::text_of(bytes, size);
  const std::string_view key_text = take_part(rest);
  const std::string_view signature_text = take_part(rest);
  const std::string data(rest);

  (void)decode_minisign_text(key_text);
  const auto key = parse_minisign_key(key_text);
  const auto signature = parse_minisign_signature(signature_text);
  if (!key) FUZZ_REQUIRE(!key.error().empty());
  if (!signature) FUZZ_REQUIRE(!signature.error().empty());
  if (!key || !signature) return 0;

  const bool verified = verify_minisign(*key, *signature, data).has_value();
  if (signature->prehashed) {
    const std::size_t piece = data.empty() ? 1 : 1 + (static_cast<unsigned char>(data[0]) % data.size());
    FUZZ_REQUIRE(stream_verifies(*key, *signature, data, piece) == verified);
  } else {
    FUZZ_REQUIRE(!stream_verifies(*key, *signature, data, 64));
  }
  if (!verified) return 0;

  std::string changed = data;
  if (changed.empty()) {
    changed = "x";
  } else {
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
  }
  FUZZ_REQUIRE(!verify_minisign(*key, *signature, changed).has_value());

  MinisignSignature other_comment = *signature;
  other_comment.trusted_comment += " ";
  FUZZ_REQUIRE(!verify_minisign(*key, other_comment, data).has_value());
  return 0;
}
