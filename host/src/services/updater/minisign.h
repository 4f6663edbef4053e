// Minisign signatures over libsodium: public-key and signature files, and verification of
// both algorithms — "ED" (the BLAKE2b-512 hash of the data is signed; verifiable piece by
// piece) and the legacy "Ed" (the data itself is signed). The trusted comment is covered by
// the global signature. Failures carry the name of their kind: "InvalidEncoding",
// "InvalidSignature", "UnexpectedKeyId", "UnsupportedAlgorithm", ...
#pragma once

#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

#include "base/result.h"

namespace velmora::services::updater {

using KeyId = std::array<unsigned char, 8>;

struct MinisignKey {
  KeyId key_id{};
  std::array<unsigned char, 32> public_key{};
};

struct MinisignSignature {
  bool prehashed = true;
  KeyId key_id{};
  std::array<unsigned char, 64> signature{};
  std::string trusted_comment;
  std::array<unsigned char, 64> global_signature{};
};

// A setting or manifest text that holds a minisign file in base64: the file's text. Fails
// with the decoder's text, or with the "could not be decoded" sentence when the bytes are
// not UTF-8.
Result<std::string> decode_minisign_text(std::string_view base64_text);

// The two lines of a public-key file (comment, then the key).
Result<MinisignKey> parse_minisign_key(std::string_view file_text);
// The four lines of a signature file (comment, signature, trusted comment, global signature).
Result<MinisignSignature> parse_minisign_signature(std::string_view file_text);

// Verifies data given all at once (either algorithm).
Result<void> verify_minisign(const MinisignKey& key, const MinisignSignature& signature, std::string_view data);

// Verifies data given piece by piece; only for the prehashed algorithm (a legacy signature
// fails with "UnexpectedAlgorithm").
class MinisignStream {
 public:
  MinisignStream(MinisignKey key, MinisignSignature signature);
  void update(std::string_view piece);
  Result<void> finish();

 private:
  MinisignKey key_;
  MinisignSignature signature_;
  crypto_generichash_state hash_{};
};

}  // namespace velmora::services::updater
