/*
 * Builds the program's own services and adds them to the bridge's registry, handing each the
 * platform functions and host objects it works with. Most of what they need comes from the deps
 * struct, the rest from compiled-in settings and certificates. The updater takes the most wiring,
 * so a helper assembles it. The deep link and single instance services share one link object,
 * which must therefore be made before either of them.
 */
#include "app/program_services.h"

#include <memory>
#include <string>

#include <boost/asio/post.hpp>

#include "app/identity.h"
#include "config/settings.h"
#include "platform/http_client.h"
#include "platform/launcher.h"
#include "platform/os_facts.h"
#include "platform/process_control.h"
#include "platform/scheme_registrar.h"
#include "platform/scratch_file.h"
#include "platform/system.h"
#include "runtime/root_certificates.h"
#include "services/deeplink/link_service.h"
#include "services/opener/opener_service.h"
#include "services/os/os_service.h"
#include "services/process/process_service.h"
#include "services/single_instance/single_instance_service.h"
#include "services/updater/updater_service.h"
#include "services/websocket/websocket_service.h"

namespace velmora::app {

namespace {

// The updater with the deployment's endpoint and key; installers run in "passive" mode.
bridge::Service updater(const ProgramServiceDeps& deps) {
  namespace updater = services::updater;
  const config::Settings& settings = config::compiled_settings();
  // Both lookups are optional: a build without a known target or architecture hands the updater an
  // empty string instead of failing here.
  auto target = updater::build_target();
  auto arch = updater::build_arch();
  // Held by reference in the background poster below, so the runtime must outlive every task the
  // updater posts.
  boost::asio::io_context& context = deps.runtime.context();
  return updater::updater_service({
      .settings = {.endpoints = {settings.update_endpoint_url},
                   .public_key = settings.updater_pubkey,
                   .install_mode = updater::InstallMode::Passive,
                   .installer_args = {},
                   .insecure_transport_allowed = settings.insecure_transport_allowed},
      .product_name = std::string(kProductName),
      .current_version = std::string(kVersion),
      .target = target ? *target : std::string(),
      .arch = arch ? *arch : std::string(),
      .own_arguments = deps.own_arguments,
      .http = platform::make_http_client(context, std::string(runtime::compiled_root_certificates())),
      .resources = deps.resources,
      .page = deps.page,
      .post_to_main = platform::post_to_main,
      .post_to_background = [&context](std::function<void()> task) { boost::asio::post(context, std::move(task)); },
      .temporary_folder = platform::temporary_folder(),
      .pre_exit_cleanup = deps.pre_exit_cleanup,
      .start_installer = platform::start_program,
      .exit = platform::exit_process,
  });
}

}  // namespace

void register_program_services(bridge::ServiceRegistry& registry, const ProgramServiceDeps& deps) {
  // The order is the order in which their start hooks run.
  registry.add(
      services::os_service(platform::os_facts(), [] { return services::ui_locale(platform::locale_settings()); }));
  // The socket hub gets its own runtime, not the one the updater uses, and reaches the page
  // through the main-thread poster.
  registry.add(services::websocket_service(std::make_shared<services::websocket::SocketHub>(
      deps.socket_runtime, deps.page, platform::post_to_main, std::string(runtime::compiled_root_certificates()))));
  registry.add(services::process_service({deps.pre_exit_cleanup, platform::exit_process, platform::start_again}));
  registry.add(updater(deps));
  registry.add(services::opener_service({deps.scope_of, platform::start_program}));
  // Shared ownership, because two services hold this object: links handled through either one meet
  // in the same place and go out through the same emit function.
  auto links = std::make_shared<deeplink::LinkService>(std::vector<std::string>{deps.link_scheme}, deps.emit);
  registry.add(deeplink::deep_link_service(links, platform::scheme_registrar(deps.identifier), deps.own_arguments));
  registry.add(single_instance::single_instance_service(
      {deps.identifier, deps.own_arguments, links, [cleanup = deps.pre_exit_cleanup] {
         // The cleanup function is captured by copy, so this callback does not depend on the deps
         // reference after registration returns. It runs before the exit call, since nothing
         // placed after that call could be relied on to run.
         cleanup();
         platform::exit_process(0);
       }}));
}

}  // namespace velmora::app
