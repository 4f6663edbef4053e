#pragma once

#include <string_view>

namespace velmora::assets {

// The content type an asset is served with, from its key's extension.
std::string_view content_type_for(std::string_view key);

}  // namespace velmora::assets
