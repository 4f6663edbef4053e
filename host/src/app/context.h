// Everything the host materialises from its compiled-in configuration at start.
#pragma once

#include <functional>
#include <memory>

#include "assets/asset_index.h"
#include "bridge/permissions.h"

namespace velmora::app {

struct Context {
  bridge::PermissionSet permissions;
  assets::AssetIndex assets;
};

// Builds the context from the compiled-in settings and asset table.
std::unique_ptr<Context> build_context();

// Runs `build` on a thread with an 8 MiB stack and waits for it. On failure writes one line
// to standard error and ends the process with exit code 101.
std::unique_ptr<Context> materialise_context(const std::function<std::unique_ptr<Context>()>& build);

}  // namespace velmora::app
