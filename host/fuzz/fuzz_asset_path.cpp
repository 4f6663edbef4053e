// The asset origin's request paths: any path resolves to some asset of the table (the page
// itself at worst), percent escapes decode back to the bytes they stand for, and a path
// that names a table key reaches that asset.
#include <array>
#include <cstdint>
#include <string>

#include "assets/asset_index.h"
#include "property.h"

namespace {

using velmora::assets::AssetIndex;
using velmora::assets::EmbeddedAsset;

const std::array<EmbeddedAsset, 6> kTable{{
    {"/index.html", nullptr, 0, 0},
    {"/assets/index-3f2a.js", nullptr, 0, 0},
    {"/about.html", nullptr, 0, 0},
    {"/docs/index.html", nullptr, 0, 0},
    {"/fonts/Roboto Flex.woff2", nullptr, 0, 0},
    {"/%41", nullptr, 0, 0},
}};

std::string escape_every_byte(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : bytes) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

bool in_table(const EmbeddedAsset* asset) {
  for (const auto& entry : kTable) {
    if (&entry == asset) return true;
  }
  return false;
}

}  // namespace

// Every key is reached by its escaped path, with or without a trailing "/", and a key
// without "%" by its path as it stands.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const AssetIndex index(kTable);
  for (const auto& entry : kTable) {
    const std::string_view own = entry.key;
    const std::string escaped = "/" + escape_every_byte(own.substr(1));
    FUZZ_REQUIRE(index.resolve(escaped) == &entry);
    FUZZ_REQUIRE(index.resolve(escaped + "/") == &entry);
    if (own.find('%') == std::string_view::npos) FUZZ_REQUIRE(index.resolve(own) == &entry);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const AssetIndex index(kTable);
  const std::string_view path = velmora::fuzz::text_of(data, size);

  const std::string decoded = velmora::assets::percent_decode(path);
  FUZZ_REQUIRE(decoded.size() <= path.size());
  if (path.find('%') == std::string_view::npos) FUZZ_REQUIRE(decoded == path);
  FUZZ_REQUIRE(velmora::assets::percent_decode(escape_every_byte(path)) == path);

  const EmbeddedAsset* asset = index.resolve(path);
  FUZZ_REQUIRE(asset != nullptr && in_table(asset));
  // Anything but the fallback page is the decoded path itself, or it with ".html" or "/index.html".
  const std::string_view key = asset->key;
  if (key != "/index.html") {
    std::string_view trimmed = path;
    if (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
    std::string name = velmora::assets::percent_decode(trimmed);
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    FUZZ_REQUIRE(key == "/" + name || key == "/" + name + ".html" || key == "/" + name + "/index.html");
  }

  return 0;
}
