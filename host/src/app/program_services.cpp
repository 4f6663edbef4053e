#include "app/program_services.h"

#include <memory>
#include <string>

#include "platform/launcher.h"
#include "platform/os_facts.h"
#include "platform/process_control.h"
#include "platform/scheme_registrar.h"
#include "platform/system.h"
#include "runtime/root_certificates.h"
#include "services/deeplink/link_service.h"
#include "services/opener/opener_service.h"
#include "services/os/os_service.h"
#include "services/process/process_service.h"
#include "services/single_instance/single_instance_service.h"
#include "services/websocket/websocket_service.h"

namespace velmora::app {

void register_program_services(bridge::ServiceRegistry& registry, const ProgramServiceDeps& deps) {
  // The order is the order in which their start hooks run.
  registry.add(
      services::os_service(platform::os_facts(), [] { return services::ui_locale(platform::locale_settings()); }));
  registry.add(services::websocket_service(std::make_shared<services::websocket::SocketHub>(
      deps.runtime, deps.page, platform::post_to_main, std::string(runtime::compiled_root_certificates()))));
  registry.add(services::process_service({deps.pre_exit_cleanup, platform::exit_process, platform::start_again}));
  registry.add(bridge::unavailable_service("updater", {"check", "download", "install", "download_and_install"}));
  registry.add(services::opener_service({deps.scope_of, platform::start_program}));
  auto links = std::make_shared<deeplink::LinkService>(std::vector<std::string>{deps.link_scheme}, deps.emit);
  registry.add(deeplink::deep_link_service(links, platform::scheme_registrar(deps.identifier), deps.own_arguments));
  registry.add(single_instance::single_instance_service(
      {deps.identifier, deps.link_scheme, deps.own_arguments, links, [cleanup = deps.pre_exit_cleanup] {
         cleanup();
         platform::exit_process(0);
       }}));
}

}  // namespace velmora::app
