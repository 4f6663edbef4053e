#include "services/single_instance/single_instance_service.h"

#include <cstdio>
#include <filesystem>

#include "app/identity.h"
#include "platform/instance_guard.h"
#include "services/deeplink/handover.h"
#include "services/single_instance/second_instance.h"

namespace velmora::single_instance {

void on_second_instance(deeplink::LinkService& links, const std::vector<std::string>& arguments) {
  links.check_link_arguments(arguments);
  // The running window is neither shown nor focused; only this line tells of the start.
  std::printf("%s\n", second_instance_line(arguments, app::kLinkScheme).c_str());
  std::fflush(stdout);
}

bridge::Service single_instance_service(Deps deps) {
  bridge::Service service{"single-instance", {}, {}, {}};
  service.start_hook = [deps = std::move(deps)]() -> std::optional<std::string> {
    std::error_code ec;
    const std::string working_directory = std::filesystem::current_path(ec).string();
    const auto links = deps.links;
    const auto role = platform::start_instance_guard(
        app::kIdentifier, deeplink::kHandoverMarker, deeplink::encode_handover(working_directory, deps.own_arguments),
        [links](std::uint32_t marker, std::string bytes) {
          if (marker != deeplink::kHandoverMarker) return;  // acknowledged and ignored
          on_second_instance(*links, deeplink::decode_handover(bytes).arguments);
        });
    if (role == platform::InstanceRole::HandedOver) deps.end_after_handover();
    return std::nullopt;
  };
  return service;
}

}  // namespace velmora::single_instance
