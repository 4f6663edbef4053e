#include "app/host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/builtin_services.h"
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
#include "config/settings.h"
#include "cookies/cookie_jar.h"
#include "platform/files.h"
#include "platform/main_window.h"
#include "platform/media_controls.h"
#include "runtime/async_runtime.h"
#include "services/discord/presence_link.h"
#include "services/store/json_store.h"
#include "webview/reload_budget.h"

namespace velmora::embedded {
extern const std::string_view window_icon_png;
}

namespace velmora::app {

namespace {

// The event that hands the page the desktop's media control requests.
constexpr std::string_view kMediaControlsEvent = "media-controls://request";
// The event that tells the page the mini player went on (true) or off (false).
constexpr std::string_view kMiniPlayerEvent = "window://mini-player";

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

// The host of one run: what it owns, declared in the order it must outlive each other, and
// its start-up steps in the order they run.
class Host {
 public:
  explicit Host(std::vector<std::string> arguments)
      : arguments_(std::move(arguments)),
        events_(page_, std::string(kMainWindowLabel)),
        folders_(platform::user_folders(kIdentifier)),
        json_store_([] { return platform::user_folders(kIdentifier).app_data; }),
        cookie_jar_(folders_.app_data / "cookies.json") {}

  int run() {
    register_program_services();
    connect_presence();
    install_own_commands();
    materialise_configuration();
    if (auto built = build_services(); !built) return fail_to_run(built.error());
    prepare_own_folders();
    platform::run_event_loop([this] { open_main_window(); });
    shut_down();
    return 0;
  }

 private:
  // The program's seven services, in their fixed order.
  void register_program_services() {
    app::register_program_services(
        registry_,
        {page_, runtime_, socket_runtime_, resources_,
         [this](std::string_view command) { return context_ ? context_->permissions.scope_of(command) : nullptr; },
         [this] { resources_.clear(); },
         [this](std::string_view event, const bridge::json& payload) { events_.emit(event, payload); }, arguments_,
         std::string(kIdentifier), std::string(kLinkScheme)});
  }

  // Presence follows Discord through the run: a link of its own keeps reaching for it, and
  // without Discord the run goes on without presence.
  void connect_presence() {
    presence_.client = std::make_unique<discord::PresenceLink>(
        [] { return discord::connect_once(config::compiled_settings().discord_client_id, discord::system_ipc_deps()); },
        discord::RetryPauses{},
        [](const std::string& line) {
          std::printf("velmora: %s\n", line.c_str());
          std::fflush(stdout);
        });
  }

  // The router of the program's own commands.
  void install_own_commands() {
    own_commands_ = own_commands({json_store_, presence_, config::compiled_settings().presence_large_text});
  }

  // The permission set and the asset table, built on a thread of its own.
  void materialise_configuration() {
    context_ = materialise_context(build_context);
    dispatcher_.emplace(bridge::make_page_key(), context_->permissions, registry_, own_commands_);
  }

  // The built-in services, then the start hooks in registration order (a later start ends here).
  Result<void> build_services() {
    media_controls_ = platform::create_media_controls(kApplicationName, kDesktopEntryId, media_controls_hooks());
    register_builtin_services(
        registry_, {events_, resources_, std::string(kMainWindowLabel),
                    [this](std::string_view label) -> platform::WindowControls* {
                      return label == kMainWindowLabel ? window_.get() : nullptr;
                    },
                    std::string(kVersion), platform::runtime_version(), [this] { return media_controls_.get(); }});
    return registry_.run_start_hooks();
  }

  // The desktop's requests go to the page as an event; Raise brings the window forward.
  platform::MediaControlsHooks media_controls_hooks() {
    return {[this](const platform::MediaRequest& request) {
              bridge::json payload{{"action", platform::action_name(request.action)}};
              if (request.action == platform::MediaRequest::Action::SeekTo) payload["seekTime"] = request.seek_time;
              events_.emit(kMediaControlsEvent, payload);
            },
            [this] {
              if (window_) window_->present();
            }};
  }

  // Only the instance that goes on running gets here: its folders are the user's alone, and
  // what writes killed half-way left in the store goes.
  void prepare_own_folders() {
    for (const auto& folder : {folders_.app_data, folders_.webview_data, folders_.webview_cache}) {
      platform::create_private_folders(folder);
    }
    json_store_.clean_up_at_start();
  }

  // The main window, once the event loop runs.
  void open_main_window() {
    cookie_jar_.load(now_ms());
    // End-to-end tests drive the window through WebKitWebDriver; never allowed otherwise.
    const bool automation = env_flag("VELMORA_AUTOMATION");

    platform::MainWindowConfig config;
    config.label = kMainWindowLabel;
    config.title = kProductName;
    config.program_name = kProductName;
    config.version[0] = kVersionMajor;
    config.version[1] = kVersionMinor;
    config.version[2] = kVersionPatch;
    config.width = kWindowWidth;
    config.height = kWindowHeight;
    config.icon_png = embedded::window_icon_png;
    config.scheme = kAssetScheme;
    config.entry_url = kEntryUrl;
    config.message_handler = bridge::kMessageHandlerName;
    config.page_scripts.push_back(bridge::bridge_script(dispatcher_->page_key()));
    if (automation) config.page_scripts.push_back(bridge::automation_script());
    if (env_flag("VELMORA_BENCH_EXIT_ON_MOUNT")) config.page_scripts.push_back(bridge::bench_mount_script());
    for (const auto& service : registry_.services()) {
      config.page_scripts.insert(config.page_scripts.end(), service.page_scripts.begin(), service.page_scripts.end());
    }
    config.serve_asset = [this](std::string_view path) { return serve(context_->assets, path); };
    config.script_world = bridge::kBridgeWorldName;
    config.world_script = bridge::relay_script(bridge::kMessageHandlerName, bridge::kCookieHandlerName);
    config.on_message = [this](const bridge::Caller& caller, const bridge::IncomingCall& call,
                               bridge::Respond respond) { dispatcher_->receive(caller, call, std::move(respond)); };
    config.cookie_handler = bridge::kCookieHandlerName;
    config.replaceable_scripts.emplace_back("cookies", cookie_script());
    config.on_cookies = [this](const bridge::Caller& caller, std::string_view text) { take_cookies(caller, text); };
    config.folders = folders_;
    config.automation = automation;
    config.on_page_gone = [this] {
      page_.next_page();
      registry_.release_page();
    };
    config.may_reload = [this] { return reloads_.take(webview::ReloadBudget::Clock::now()); };
    config.page_failed_text =
        "Страница приложения несколько раз подряд завершилась с ошибкой. Закройте приложение и запустите его снова.";
    config.close_text = "Закрыть";
    config.on_mini_player_changed = [this](bool on) { events_.emit(kMiniPlayerEvent, on); };
    window_ = platform::create_main_window(std::move(config));
    page_.attach(window_.get());
  }

  std::string cookie_script() const {
    return cookie_jar_.page_script(dispatcher_->page_key(), bridge::kCookieHandlerName);
  }

  // The page's cookie layer hands over its whole jar after each change.
  void take_cookies(const bridge::Caller& caller, std::string_view text) {
    const auto message = bridge::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!message.is_object() || !dispatcher_->admits(caller, message.value("key", ""))) return;
    if (!cookie_jar_.replace(message.value("cookies", bridge::json()), now_ms())) return;
    // Pages loaded from now on start with the new jar.
    if (window_) window_->replace_startup_script("cookies", cookie_script());
  }

  void shut_down() {
    media_controls_.reset();
    page_.attach(nullptr);
    runtime_.stop();  // no background work reaches for the page or the services any more
    socket_runtime_.stop();
    window_.reset();
  }

  std::vector<std::string> arguments_;  // the process's command line, program path first
  // Declared before the services that hold connections on it, so it outlives them.
  runtime::AsyncRuntime runtime_;
  runtime::AsyncRuntime socket_runtime_{1};
  PageRelay page_;  // the page, once the window exists
  bridge::EventBus events_;
  bridge::ResourceTable resources_;
  bridge::ServiceRegistry registry_;
  discord::DiscordRPC presence_;
  platform::UserFolders folders_;
  store::JsonStore json_store_;
  bridge::HandlerTable own_commands_;
  std::unique_ptr<Context> context_;
  std::optional<bridge::Dispatcher> dispatcher_;
  cookies::CookieJar cookie_jar_;
  // A page whose process ended comes back at most three times a minute.
  webview::ReloadBudget reloads_{3, std::chrono::minutes(1)};
  std::unique_ptr<platform::MainWindow> window_;
  std::unique_ptr<platform::MediaControls> media_controls_;
};

}  // namespace

int run_host(int argc, char** argv) {
  if (!platform::init_toolkit(&argc, &argv, {kApplicationName, kDesktopEntryId})) {
    return fail_to_run("the window system is not available");
  }
  Host host(std::vector<std::string>(argv, argv + argc));
  return host.run();
}

}  // namespace velmora::app
