#include "app/host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/context.h"
#include "app/identity.h"
#include "app/own_commands.h"
#include "app/page_relay.h"
#include "app/program_services.h"
#include "assets/content_type.h"
#include "assets/decompress.h"
#include "bridge/dispatcher.h"
#include "bridge/events.h"
#include "bridge/page_scripts.h"
#include "bridge/resources.h"
#include "cookies/cookie_jar.h"
#include "platform/instance_guard.h"
#include "platform/main_window.h"
#include "services/app/app_service.h"
#include "services/discord/presence_client.h"
#include "services/window/window_service.h"

namespace velmora::embedded {
extern const std::string_view window_icon_png;
}

namespace velmora::app {

namespace {

bool env_flag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string_view(value) == "1";
}

int fail_to_run(const std::string& why) {
  std::fprintf(stderr, "error while running velmora application: %s\n", why.c_str());
  return 101;
}

std::int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

platform::AssetResponse serve(const assets::AssetIndex& index, std::string_view path) {
  const assets::EmbeddedAsset* asset = index.resolve(path);
  auto body = assets::decompress(*asset);
  // A damaged table is a build fault; answer with nothing rather than garbage.
  return {body.value_or(std::string()), std::string(assets::content_type_for(asset->key))};
}

}  // namespace

int run_host(int argc, char** argv) {
  // 1. The host with default settings.
  if (!platform::init_toolkit(&argc, &argv)) return fail_to_run("the window system is not available");
  // Declared before the services that hold connections on it, so it outlives them.
  services::AsyncRuntime runtime;
  const bridge::PermissionSet* permissions = nullptr;  // set in step 6
  bridge::ServiceRegistry registry;
  PageRelay page;
  bridge::EventBus events(page, std::string(kMainWindowLabel));
  bridge::ResourceTable resources;
  std::unique_ptr<platform::MainWindow> window;

  // 2. The program's seven services, in order.
  register_program_services(
      registry, {page, runtime,
                 [&](std::string_view command) { return permissions ? permissions->scope_of(command) : nullptr; },
                 [&] { resources.clear(); },
                 [&](std::string_view event, const bridge::json& payload) { events.emit(event, payload); },
                 std::vector<std::string>(argv, argv + argc)});

  // 3-4. One attempt to reach Discord, kept for the whole run as the managed state.
  discord::DiscordRPC presence;
  presence.client = discord::connect_once(config::compiled_setting("DISCORD_CLIENT_ID"));

  // 5. The router of the program's own commands.
  const store::JsonStore json_store([]() -> std::optional<std::filesystem::path> {
    return platform::user_folders(kIdentifier).app_data;
  });
  const bridge::HandlerTable own =
      own_commands({json_store, presence, config::compiled_setting("PRESENCE_LARGE_TEXT")});

  // 6. Configuration, permission set and asset table.
  const std::unique_ptr<Context> context = materialise_context(build_context);
  permissions = &context->permissions;

  // 7. Built-in services, then the start hooks in registration order.
  registry.add({"event", events.commands(), {}, {}});
  registry.add(services::window_service([&](std::string_view label) -> platform::WindowControls* {
    return label == kMainWindowLabel ? window.get() : nullptr;
  }));
  registry.add(services::app_service(platform::runtime_version()));
  registry.add({"resources", resources.commands(), {}, {}});
  if (auto failure = registry.run_start_hooks()) return fail_to_run(*failure);

  const std::string page_key = bridge::make_page_key();
  const platform::UserFolders folders = platform::user_folders(kIdentifier);
  cookies::CookieJar cookie_jar(folders.app_data / "cookies.json");
  cookie_jar.load(now_ms());
  const bridge::Dispatcher dispatcher(page_key, context->permissions, registry, own);
  // End-to-end tests drive the window through WebKitWebDriver; never allowed otherwise.
  const bool automation = env_flag("VELMORA_AUTOMATION");
  const bool bench_start = env_flag("VELMORA_BENCH_EXIT_ON_MOUNT");

  // 8-9. The window once the loop runs; the loop ends when the window is closed.
  platform::run_event_loop([&] {
    platform::MainWindowConfig config;
    config.label = kMainWindowLabel;
    config.title = kProductName;
    config.width = kWindowWidth;
    config.height = kWindowHeight;
    config.icon_png = embedded::window_icon_png;
    config.scheme = kAssetScheme;
    config.entry_url = kEntryUrl;
    config.message_handler = bridge::kMessageHandlerName;
    config.page_scripts.push_back(bridge::bridge_script(page_key));
    if (automation) config.page_scripts.push_back(bridge::automation_script());
    if (bench_start) config.page_scripts.push_back(bridge::bench_mount_script());
    for (const auto& service : registry.services()) {
      config.page_scripts.insert(config.page_scripts.end(), service.page_scripts.begin(), service.page_scripts.end());
    }
    config.serve_asset = [&](std::string_view path) { return serve(context->assets, path); };
    config.on_message = [&](const bridge::Caller& caller, const bridge::json& message, bridge::Respond respond) {
      auto call = bridge::parse_call_message(message);
      if (!call) return respond(bridge::CommandResult::fail("malformed command call"));
      dispatcher.dispatch(caller, *call, std::move(respond));
    };
    config.cookie_handler = bridge::kCookieHandlerName;
    config.replaceable_scripts.emplace_back("cookies", cookie_jar.page_script(page_key, bridge::kCookieHandlerName));
    config.on_cookies = [&](const bridge::Caller& caller, std::string_view text) {
      // Same gate as commands: our origin, the main window, this run's key.
      const auto message = bridge::json::parse(text, nullptr, /*allow_exceptions=*/false);
      if (caller.origin != kAssetOrigin || caller.window != kMainWindowLabel || !message.is_object() ||
          message.value("key", "") != page_key) {
        return;
      }
      if (cookie_jar.replace(message.value("cookies", bridge::json()), now_ms())) return;
      if (window) window->replace_startup_script("cookies", cookie_jar.page_script(page_key, bridge::kCookieHandlerName));
    };
    config.folders = folders;
    config.automation = automation;
    window = platform::create_main_window(std::move(config));
    page.attach(window.get());
  });

  page.attach(nullptr);
  runtime.stop();  // no background work reaches for the page or the services any more
  platform::stop_instance_guard();
  window.reset();
  return 0;
}

}  // namespace velmora::app
