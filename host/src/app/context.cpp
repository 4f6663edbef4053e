/*
 * Builds the start-up Context from compiled-in settings and embedded assets. The builder given to
 * materialise_context runs on its own thread and leaves a context or an error text in the caller's
 * locals; the calling thread then returns the context, never null, or ends the process.
 */
#include "app/context.h"

#include <cstdio>
#include <cstdlib>
#include <span>

#include "app/identity.h"
#include "assets/asset_table.h"
#include "config/settings.h"
#include "platform/system.h"

namespace velmora::app {

std::unique_ptr<Context> build_context() {
  const config::Settings& settings = config::compiled_settings();
  auto permissions = bridge::PermissionSet::standard(std::string(kMainWindowLabel), std::string(kAssetOrigin),
                                                     settings.website_url, settings.alt_website_url);
  assets::AssetIndex index(std::span(assets::kEmbeddedAssets, assets::kEmbeddedAssetCount));
  return std::make_unique<Context>(Context{std::move(permissions), std::move(index)});
}

std::unique_ptr<Context> materialise_context(const std::function<std::unique_ptr<Context>()>& build) {
  constexpr std::size_t kStackBytes = 8 * 1024 * 1024;
  // The other thread writes both locals by reference, so they must stay alive until it ends.
  std::unique_ptr<Context> context;
  std::string failure;
  const bool ran = platform::run_on_thread_with_stack(kStackBytes, [&] {
    // A throw leaves `context` null and its message in `failure`, for the waiting thread to print.
    try {
      context = build();
      if (!context) failure = "no configuration was produced";
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  if (!ran) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::exit(101);
  }
  if (!context) {
    std::fprintf(stderr, "velmora: failed to build the application configuration: %s\n", failure.c_str());
    std::exit(101);
  }
  return context;
}

}  // namespace velmora::app
