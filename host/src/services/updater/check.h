// The update check's walk over the manifest endpoints, on the background runtime: the first
// endpoint that answers a readable manifest wins; 204 means there is no update.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "services/updater/manifest.h"
#include "services/updater/request_options.h"

namespace velmora::services::updater {

inline constexpr std::string_view kNoValidManifest = "Could not fetch a valid release JSON from the remote";

struct CheckRequest {
  std::vector<std::string> endpoints;  // templates, tried in order
  std::string current_version;
  std::string target;
  std::string arch;
  RequestOptions options;  // headers complete (Accept and User-Agent included)
};

struct CheckAnswer {
  bool no_content = false;  // a server answered 204: no update
  nlohmann::json document;  // the manifest as received
  ReleaseManifest manifest;
};

// Walks the endpoints: a failed request is remembered and the next one tried; a status outside
// 2xx is skipped; 204 ends the walk with no update; a body that is not JSON ends it with the
// decoding error; a manifest that cannot be read is remembered and the next one tried. After
// the last endpoint: the remembered error, or kNoValidManifest. `done` runs on a runtime thread.
void walk_endpoints(std::shared_ptr<platform::HttpClient> http, CheckRequest request,
                    std::function<void(Result<CheckAnswer>)> done);

}  // namespace velmora::services::updater
