/*
 * Picks a content type by comparing the end of the key with a fixed table, case-sensitively, so
 * "a.PNG" gets the octet-stream default. No listed extension is the ending of another, so table
 * order does not affect the answer.
 */
#include "assets/content_type.h"

#include <array>
#include <utility>

namespace velmora::assets {

std::string_view content_type_for(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes = {{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/vnd.microsoft.icon"},
      {".wav", "audio/wav"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".txt", "text/plain"},
  }};
  for (const auto& [extension, type] : kTypes) {
    if (key.size() >= extension.size() && key.substr(key.size() - extension.size()) == extension) return type;
  }
  return "application/octet-stream";
}

}  // namespace velmora::assets
