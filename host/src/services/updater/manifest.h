// The release manifest the update server answers with, in its static form (a download per
// platform key under `platforms`) or its dynamic form (top-level `url` and `signature`).
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "services/updater/release_date.h"
#include "services/updater/version.h"

namespace velmora::services::updater {

struct ReleaseDownload {
  std::string url;        // absolute
  std::string signature;  // base64 of a minisign signature file
};

struct ReleaseManifest {
  Version version;  // leading "v"s dropped
  std::optional<std::string> notes;
  std::optional<ReleaseDate> pub_date;
  std::optional<std::map<std::string, ReleaseDownload, std::less<>>> platforms;  // the static form
  std::optional<ReleaseDownload> download;                                       // the dynamic form
};

// Reads a manifest; fails with the decoder's text ("missing field `version`", "invalid type:
// integer `5`, expected a string") or the manifest's own ("the `url` field was not set on the
// updater response", "invalid value for `pub_date`: ...", the version parser's text).
Result<ReleaseManifest> read_manifest(const nlohmann::json& document);

// The download offered for `platform_key`: the dynamic form's, or the static form's entry;
// "the platform `<key>` was not found on the response `platforms` object" without one.
Result<ReleaseDownload> download_for(const ReleaseManifest& manifest, std::string_view platform_key);

}  // namespace velmora::services::updater
