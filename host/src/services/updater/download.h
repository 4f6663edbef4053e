// The streamed download of an installer: progress messages as the pieces arrive, the bytes to
// a private scratch file (never all in memory), and the minisign check over exactly those
// bytes before anything else may use them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/scratch_file.h"
#include "services/updater/request_options.h"

namespace velmora::services::updater {

// The `Content-Length` field as an unsigned decimal number ("+" allowed in front); nullopt
// when absent or unreadable.
std::optional<std::uint64_t> content_length(const std::optional<std::string>& field);

// The progress messages: {"event":"Started","data":{"contentLength":n|null}},
// {"event":"Progress","data":{"chunkLength":n}}, {"event":"Finished"}.
nlohmann::json started_message(std::optional<std::uint64_t> length);
nlohmann::json progress_message(std::size_t piece_length);
nlohmann::json finished_message();

struct DownloadRequest {
  platform::HttpRequest http;     // headers complete (Accept and User-Agent included)
  std::string public_key;         // the configured key: base64 of a minisign public-key file
  std::string signature;          // base64 of a minisign signature file
  std::filesystem::path scratch;  // the folder the private file is made in
};

// Downloads, then verifies. `progress` is called for each message in order; `done` once with
// the verified file, or the failure. Both are called on a runtime thread.
void download_installer(std::shared_ptr<platform::HttpClient> http, DownloadRequest request,
                        std::function<void(nlohmann::json message)> progress,
                        std::function<void(Result<std::shared_ptr<const platform::ScratchFile>>)> done);

}  // namespace velmora::services::updater
