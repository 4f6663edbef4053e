/*
 * Maps request paths to embedded assets through an ordered map built once from the asset table.
 * The constructor refuses a table with duplicate keys or without the index page, which is what
 * lets path resolution end in a fallback that exists.
 */
#include "assets/asset_index.h"

#include <stdexcept>

namespace velmora::assets {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%41" becomes "A", while "%4" is copied as it is.
    // Output is not decoded again, so "%2541" gives "%41".
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The map stores pointers into the span, so the table must outlive the index.
AssetIndex::AssetIndex(std::span<const EmbeddedAsset> assets) {
  for (const auto& asset : assets) {
    if (!by_key_.emplace(asset.key, &asset).second) {
      throw std::runtime_error("duplicate asset key " + std::string(asset.key));
    }
  }
  if (!by_key_.count("/index.html")) throw std::runtime_error("the asset table has no /index.html");
}

const EmbeddedAsset* AssetIndex::find(std::string_view key) const {
  auto it = by_key_.find(key);
  return it == by_key_.end() ? nullptr : it->second;
}

const EmbeddedAsset* AssetIndex::resolve(std::string_view url_path) const {
  // One trailing slash goes before decoding: "/about/" becomes "about", then tries "/about",
  // "/about.html" and "/about/index.html".
  if (!url_path.empty() && url_path.back() == '/') url_path.remove_suffix(1);
  std::string path = percent_decode(url_path);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  const std::string key = path.empty() ? "index.html" : path;

  // Table keys begin with "/".
  for (const std::string& candidate : {"/" + key, "/" + key + ".html", "/" + key + "/index.html"}) {
    if (const EmbeddedAsset* asset = find(candidate)) return asset;
  }
  return find("/index.html");
}

}  // namespace velmora::assets
