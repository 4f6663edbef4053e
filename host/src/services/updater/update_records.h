// What the updater hands the page by number: an offered update (`PendingUpdate`) and a
// downloaded, verified installer (`DownloadedInstaller`).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bridge/resources.h"
#include "platform/scratch_file.h"
#include "services/updater/release_date.h"
#include "services/updater/request_options.h"

namespace velmora::services::updater {

struct UpdateRecord {
  std::string current_version;
  std::string version;  // as offered, without its "v" prefix
  std::optional<ReleaseDate> date;
  std::optional<std::string> notes;
  std::string download_url;
  std::string signature;  // base64 of the minisign signature file
  nlohmann::json raw_manifest;
  RequestOptions options;  // those of the check; "download" may replace headers and time limit
};

struct PendingUpdate : bridge::Resource {
  explicit PendingUpdate(UpdateRecord r) : record(std::move(r)) {}
  UpdateRecord record;
};

// Only ever holds bytes whose signature was verified.
struct DownloadedInstaller : bridge::Resource {
  explicit DownloadedInstaller(std::shared_ptr<const platform::ScratchFile> f) : file(std::move(f)) {}
  std::shared_ptr<const platform::ScratchFile> file;
};

}  // namespace velmora::services::updater
