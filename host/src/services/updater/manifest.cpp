/*
 * Turns the update server's JSON into a ReleaseManifest and picks the download for a platform.
 * read_manifest() takes the version, notes and date first and then reads either the platform map
 * or the top-level download, stopping at the first failure. Small readers check the presence and
 * type of each value, so their error texts reach the caller unchanged. A manifest that was read
 * successfully has exactly one of `platforms` and `download` set, and download_for() builds on
 * that.
 */
#include "services/updater/manifest.h"

#include "bridge/args.h"
#include "services/updater/endpoint.h"

namespace velmora::services::updater {

using nlohmann::json;

namespace {

// A member that is present and not null.
const json* member(const json& object, std::string_view key) {
  auto it = object.find(key);
  // Null counts as absent. The pointer leads into the document and is valid only while that lives
  // unchanged.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

Result<std::string> text_of(const json& value) {
  if (!value.is_string()) return Failure{bridge::type_mismatch(value, "a string")};
  return value.get<std::string>();
}

// Three results are possible: a failure for a value of the wrong type, an empty optional for an
// absent or null one, and otherwise the text.
Result<std::optional<std::string>> optional_text(const json& object, std::string_view key) {
  const json* value = member(object, key);
  if (!value) return std::optional<std::string>();
  auto text = text_of(*value);
  if (!text) return text.failure();
  return std::optional<std::string>(std::move(*text));
}

Result<std::string> absolute_url(const json& value) {
  auto text = text_of(value);
  if (!text) return text.failure();
  return parse_http_url(*text);
}

Result<ReleaseDownload> platform_entry(const json& entry) {
  if (!entry.is_object()) return Failure{bridge::type_mismatch(entry, "struct ReleaseManifestPlatform")};
  // Both fields are looked up before either is parsed, so a missing signature is reported ahead of
  // a malformed URL.
  const json* url = member(entry, "url");
  if (!url) return Failure{"missing field `url`"};
  const json* signature = member(entry, "signature");
  if (!signature) return Failure{"missing field `signature`"};
  auto parsed_url = absolute_url(*url);
  if (!parsed_url) return parsed_url.failure();
  auto text = text_of(*signature);
  if (!text) return text.failure();
  return ReleaseDownload{std::move(*parsed_url), std::move(*text)};
}

Result<Version> version_of(const json& document) {
  // "name" is accepted in place of "version", but not beside it. contains() also counts null, so a
  // null version fails as a wrong type and not as missing.
  const bool has_version = document.contains("version"), has_name = document.contains("name");
  if (has_version && has_name) return Failure{"duplicate field `version`"};
  if (!has_version && !has_name) return Failure{"missing field `version`"};
  auto text = text_of(document.at(has_version ? "version" : "name"));
  if (!text) return text.failure();
  // Only a view into `text`, which has to outlive the parsing. Every leading "v" goes: "vv1.2.3"
  // is parsed as "1.2.3".
  std::string_view plain = *text;
  while (plain.starts_with('v')) plain.remove_prefix(1);
  return parse_version(plain);
}

}  // namespace

Result<ReleaseManifest> read_manifest(const json& document) {
  if (!document.is_object()) return Failure{bridge::type_mismatch(document, "struct RemoteRelease")};
  ReleaseManifest manifest;
  auto version = version_of(document);
  if (!version) return version.failure();
  manifest.version = std::move(*version);

  auto notes = optional_text(document, "notes");
  if (!notes) return notes.failure();
  manifest.notes = std::move(*notes);

  auto date = optional_text(document, "pub_date");
  if (!date) return date.failure();
  if (*date) {
    auto parsed = parse_rfc3339(**date);
    if (!parsed) return Failure{"invalid value for `pub_date`: " + parsed.error()};
    manifest.pub_date = *parsed;
  }

  // When `platforms` is present, a top-level `url` and `signature` are not looked at; when it is
  // null, they are required. An empty object is accepted and leaves an empty map, so the lack of a
  // download shows only in download_for().
  if (const json* platforms = member(document, "platforms")) {
    if (!platforms->is_object()) return Failure{bridge::type_mismatch(*platforms, "a map")};
    manifest.platforms.emplace();
    for (const auto& [key, entry] : platforms->items()) {
      auto download = platform_entry(entry);
      // One bad entry fails the whole manifest, even if it belongs to a platform other than the
      // one being updated.
      if (!download) return download.failure();
      manifest.platforms->emplace(key, std::move(*download));
    }
    return manifest;
  }

  const json* url = member(document, "url");
  if (!url) return Failure{"the `url` field was not set on the updater response"};
  const json* signature = member(document, "signature");
  if (!signature) return Failure{"the `signature` field was not set on the updater response"};
  auto parsed_url = absolute_url(*url);
  if (!parsed_url) return parsed_url.failure();
  auto text = text_of(*signature);
  if (!text) return text.failure();
  manifest.download = ReleaseDownload{std::move(*parsed_url), std::move(*text)};
  return manifest;
}

Result<ReleaseDownload> download_for(const ReleaseManifest& manifest, std::string_view platform_key) {
  // The dynamic form names a single download, so the platform key is not compared with anything
  // here.
  if (manifest.download) return *manifest.download;
  if (manifest.platforms) {
    // The map's transparent comparison lets the string_view be looked up without building a
    // string.
    auto found = manifest.platforms->find(platform_key);
    if (found != manifest.platforms->end()) return found->second;
  }
  return Failure{"the platform `" + std::string(platform_key) + "` was not found on the response `platforms` object"};
}

}  // namespace velmora::services::updater
