// Finds the asset that answers a request path on the asset origin.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "assets/asset_table.h"

namespace velmora::assets {

// Decodes %XX escapes; a malformed escape is kept as it stands.
std::string percent_decode(std::string_view text);

class AssetIndex {
 public:
  explicit AssetIndex(std::span<const EmbeddedAsset> assets);

  // The request path of a URL ("/", "/index.html", "/assets/x.js", "/unknown") to the asset
  // that answers it: the key, the key + ".html", the key + "/index.html", else "index.html".
  const EmbeddedAsset* resolve(std::string_view url_path) const;
  const EmbeddedAsset* find(std::string_view key) const;
  std::size_t size() const { return by_key_.size(); }

 private:
  std::map<std::string, const EmbeddedAsset*, std::less<>> by_key_;
};

}  // namespace velmora::assets
