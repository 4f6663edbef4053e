#include "platform/linux/engine_settings.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::platform {

namespace {

// Whether the machine has a GPU that draws for us (a DRI render node).
bool has_gpu_render_node() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

GObjectHandle<WebKitWebContext> make_web_context(WebKitWebsiteDataManager* data) {
  auto context = adopt(webkit_web_context_new_with_website_data_manager(data));
  // The page process's module (web_process_extension.cpp), in ../lib/velmora from the program.
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const auto modules = program.parent_path().parent_path() / "lib" / "velmora";
    webkit_web_context_set_web_extensions_directory(context.get(), modules.c_str());
  }
  return context;
}

void configure_view(WebKitSettings* settings) {
  // Without a GPU, WebKit composites through a software GL renderer, which measured here
  // costs about 115 MB and a fifth of a core while a video plays, against drawing without
  // compositing.
  if (!has_gpu_render_node()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
}

}  // namespace velmora::platform
