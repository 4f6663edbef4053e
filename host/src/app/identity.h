// Who the program is: fixed identity values compiled into the host.
#pragma once

#include <string_view>

namespace velmora::app {

inline constexpr std::string_view kProductName = "velmora";
inline constexpr std::string_view kVersion = "0.5.3";
inline constexpr std::string_view kIdentifier = "net.velmora.papp";

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kAssetScheme = "velmora";
// The page origin never changes between versions: cookies and local storage live under it.
inline constexpr std::string_view kAssetOrigin = "velmora://localhost";
inline constexpr std::string_view kEntryUrl = "velmora://localhost/";
inline constexpr std::string_view kLinkScheme = "velm";

inline constexpr int kWindowWidth = 1024;
inline constexpr int kWindowHeight = 650;

}  // namespace velmora::app
