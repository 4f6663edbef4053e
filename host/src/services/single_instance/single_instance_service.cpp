#include "services/single_instance/single_instance_service.h"

#include <cstdio>
#include <filesystem>

#include "platform/instance_guard.h"
#include "services/deeplink/handover.h"
#include "services/single_instance/second_instance.h"

namespace velmora::single_instance {

void on_second_instance(deeplink::LinkService& links, const std::vector<std::string>& arguments) {
  links.check_link_arguments(arguments);
  // The running window is neither shown nor focused; only this line tells of the start.
  std::printf("%s\n", second_instance_line(arguments).c_str());
  std::fflush(stdout);
}

bridge::Service single_instance_service(Deps deps) {
  bridge::Service service{"single-instance", {}, {}, {}, {}};
  // Held as long as the service is registered: the lock and the hand-over channel.
  auto guard = std::make_shared<std::unique_ptr<platform::InstanceGuard>>();
  service.start_hook = [deps = std::move(deps), guard]() -> Result<void> {
    std::error_code ec;
    const std::string working_directory = std::filesystem::current_path(ec).string();
    const bool socket = platform::handover_over_local_socket();
    auto start = platform::start_instance_guard(
        deps.identifier, deeplink::kHandoverMarker,
        socket ? deeplink::encode_socket_handover(working_directory, deps.own_arguments)
               : deeplink::encode_handover(working_directory, deps.own_arguments),
        [links = deps.links, socket](std::uint32_t marker, const std::string& bytes) {
          if (marker != deeplink::kHandoverMarker) return;  // acknowledged and ignored
          on_second_instance(
              *links, (socket ? deeplink::decode_socket_handover(bytes) : deeplink::decode_handover(bytes)).arguments);
        });
    if (start.role == platform::InstanceRole::HandedOver) deps.end_after_handover();
    *guard = std::move(start.guard);
    return ok();
  };
  return service;
}

}  // namespace velmora::single_instance
