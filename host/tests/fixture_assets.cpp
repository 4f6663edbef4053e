// A tiny asset table standing in for the built UI, so the core links without it.
#include "assets/asset_table.h"

namespace velmora::assets {
namespace {
// brotli of "<!doctype html>" would do as well; the context test only needs the keys.
const unsigned char kEmpty[] = {0x3b};  // a brotli stream of zero bytes
}  // namespace
const EmbeddedAsset kEmbeddedAssets[] = {{"/index.html", kEmpty, sizeof kEmpty, 0}};
const std::size_t kEmbeddedAssetCount = 1;
}  // namespace velmora::assets
