#pragma once

#include <optional>
#include <string>

#include "assets/asset_table.h"

namespace velmora::assets {

// The served bytes of an asset; nullopt when the stored stream is damaged.
std::optional<std::string> decompress(const EmbeddedAsset& asset);

}  // namespace velmora::assets
