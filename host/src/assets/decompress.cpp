/*
 * Unpacks a Brotli asset in one call into a buffer of its recorded raw size; a stream yielding
 * fewer bytes counts as failure too.
 */
#include "assets/decompress.h"

#include <brotli/decode.h>

namespace velmora::assets {

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string out(asset.raw_size, '\0');
  size_t size = out.size();
  auto* dest = reinterpret_cast<uint8_t*>(out.data());
  if (BrotliDecoderDecompress(asset.compressed_size, asset.compressed, &size, dest) != BROTLI_DECODER_RESULT_SUCCESS ||
      size != asset.raw_size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace velmora::assets
