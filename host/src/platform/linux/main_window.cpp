// The main window on GTK 3 with a WebKitGTK web view: asset scheme, page scripts, the
// message handlers that carry command calls and cookies, the navigation and download policy,
// bringing a page back when its process ends, and automation.
#include "platform/main_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/page_scripts.h"
#include "platform/linux/engine_settings.h"
#include "platform/linux/glib_handles.h"
#include "platform/linux/js_values.h"
#include "platform/linux/navigation_guard.h"
#include "platform/linux/window_frame.h"
#include "window/mini_player.h"

namespace velmora::platform {

namespace {

using UserScriptHandle = std::unique_ptr<WebKitUserScript, ReleaseWith<webkit_user_script_unref>>;
using OriginHandle = std::unique_ptr<WebKitSecurityOrigin, ReleaseWith<webkit_security_origin_unref>>;

// Where a command's answer goes: the page's callback for the value or the one for the
// failure, run in the page as channel messages are, with no hop back through the relay.
// Answers exactly once, even if the handler drops it; an answer after the window has gone
// reaches nobody.
class PendingAnswer {
 public:
  PendingAnswer(std::weak_ptr<bridge::PageSink* const> page, std::uint32_t callback, std::uint32_t error)
      : page_(std::move(page)), callback_(callback), error_(error) {}
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
  ~PendingAnswer() { send(Failure{"the command ended without an answer"}); }

  void send(const bridge::CommandResult& result) {
    if (answered_) return;
    answered_ = true;
    const auto page = page_.lock();
    if (!page) return;
    if (result) {
      (*page)->run_callback(callback_, *result);
    } else {
      (*page)->run_callback(error_, result.error());
    }
  }

 private:
  std::weak_ptr<bridge::PageSink* const> page_;
  std::uint32_t callback_;
  std::uint32_t error_;
  bool answered_ = false;
};

std::string origin_of(const char* uri) {
  if (!uri) return {};
  const OriginHandle origin(webkit_security_origin_new_for_uri(uri));
  const GTextHandle text(webkit_security_origin_to_string(origin.get()));
  return text ? text.get() : "";
}

GObjectHandle<GdkPixbuf> pixbuf_from_png(std::string_view png) {
  const auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return nullptr;
  if (!gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) ||
      !gdk_pixbuf_loader_close(loader.get(), nullptr)) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());  // owned by the loader
  return pixbuf ? share(pixbuf) : nullptr;
}

class GtkMainWindow final : public MainWindow {
 public:
  explicit GtkMainWindow(MainWindowConfig config) : config_(std::move(config)) {
    std::filesystem::create_directories(config_.folders.webview_data);
    std::filesystem::create_directories(config_.folders.webview_cache);
    const auto data =
        adopt(webkit_website_data_manager_new("base-data-directory", config_.folders.webview_data.c_str(),
                                              "base-cache-directory", config_.folders.webview_cache.c_str(), nullptr));
    context_ = make_web_context(data.get());

    webkit_web_context_register_uri_scheme(context_.get(), config_.scheme.c_str(), &GtkMainWindow::on_asset_request,
                                           this, nullptr);
    if (config_.automation) {
      webkit_web_context_set_automation_allowed(context_.get(), TRUE);
      g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&GtkMainWindow::on_automation_started), this);
    }

    content_ = adopt(webkit_user_content_manager_new());
    if (!config_.world_script.empty()) add_startup_script(config_.world_script, config_.script_world.c_str());
    for (const auto& source : config_.page_scripts) add_startup_script(source);
    for (const auto& [id, source] : config_.replaceable_scripts) replaceable_[id] = add_startup_script(source);
    listen_for_messages(config_.message_handler, G_CALLBACK(&GtkMainWindow::on_script_message));
    if (!config_.cookie_handler.empty()) {
      listen_for_messages(config_.cookie_handler, G_CALLBACK(&GtkMainWindow::on_cookie_message));
    }

    // Only our own page runs here, and its player starts an episode once its sources have
    // loaded, well after the click that asked for it: sound may start without a gesture.
    const auto policies = adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "user-content-manager",
                                         content_.get(), "website-policies", policies.get(),
                                         "is-controlled-by-automation", config_.automation, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    // Under automation the page's console goes to the output, where tests and their
    // artifacts find it.
    if (config_.automation) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    configure_view(settings);
    guard_navigation(view_, context_.get(), own_origin(), [this] {
      if (config_.may_reload && config_.may_reload()) return load(config_.entry_url);
      show_page_failed();
    });
    g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkMainWindow::on_load_changed), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&GtkMainWindow::on_web_process_terminated), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, config_.title.c_str());
    gtk_window_set_default_size(window, config_.width, config_.height);
    gtk_widget_set_size_request(GTK_WIDGET(view_), config_.width, config_.height);
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_resizable(window, TRUE);
    if (const auto icon = pixbuf_from_png(config_.icon_png)) gtk_window_set_icon(window, icon.get());
    // The view, and in its place, should the page keep failing, a plain message.
    content_stack_ = gtk_stack_new();
    gtk_stack_add_named(GTK_STACK(content_stack_), GTK_WIDGET(view_), "page");
    gtk_container_add(GTK_CONTAINER(window_), content_stack_);  // the window owns the stack, the stack the view
    g_signal_connect(window_, "window-state-event", G_CALLBACK(&GtkMainWindow::on_state_changed), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkMainWindow::on_configured), this);
    frame_.emplace(window);
    destroy_handler_ = g_signal_connect(window_, "destroy", G_CALLBACK(&GtkMainWindow::on_destroy), this);
    gtk_widget_show_all(window_);
    gtk_window_present(window);
    load(config_.entry_url);
  }

  ~GtkMainWindow() override {
    if (window_) {
      // Destroyed by us, not closed by the user: the handler must not reach this object.
      g_signal_handler_disconnect(window_, destroy_handler_);
      gtk_widget_destroy(window_);
    }
  }

  void replace_startup_script(std::string_view id, const std::string& source) override {
    auto it = replaceable_.find(id);
    if (it == replaceable_.end()) return;
    webkit_user_content_manager_remove_script(content_.get(), it->second.get());
    it->second = add_startup_script(source);
  }

  void present() override {
    leave_mini_player();
    if (window_) gtk_window_present(GTK_WINDOW(window_));
  }

  void load(std::string_view url) override {
    if (view_) webkit_web_view_load_uri(view_, std::string(url).c_str());
  }

  void run_callback(std::uint32_t callback, const nlohmann::json& payload) override {
    call_page(bridge::callback_call(callback, payload));
  }

  void run_callback_batch(std::uint32_t callback, const std::vector<bridge::PagePayload>& batch,
                          std::function<void()> delivered) override {
    call_page(bridge::batch_call(callback, batch), std::move(delivered));
  }

  void minimize() override { gtk_window_iconify(GTK_WINDOW(window_)); }
  // A mini window maximised goes back to the window it was (a double press on its picture).
  void toggle_maximize() override {
    if (leave_mini_player()) return;
    is_maximized() ? unmaximize() : gtk_window_maximize(GTK_WINDOW(window_));
  }
  void unmaximize() override { gtk_window_unmaximize(GTK_WINDOW(window_)); }
  void close() override {
    if (window_) gtk_window_close(GTK_WINDOW(window_));
  }
  void set_fullscreen(bool on) override {
    if (on) leave_mini_player();
    on ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
  }

  bool set_mini_player(bool on) override {
    on ? enter_mini_player() : static_cast<void>(leave_mini_player());
    return mini_player_.on();
  }

  void start_dragging() override {
    if (frame_) frame_->begin_move();
  }

  bool is_maximized() const override { return state_ & GDK_WINDOW_STATE_MAXIMIZED; }
  bool is_minimized() const override { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
  bool is_fullscreen() const override { return state_ & GDK_WINDOW_STATE_FULLSCREEN; }
  bool is_focused() const override { return window_ && gtk_window_is_active(GTK_WINDOW(window_)); }
  bool is_visible() const override { return window_ && gtk_widget_get_visible(window_); }
  bool is_mini_player() const override { return mini_player_.on(); }
  std::string title() const override {
    const char* title = window_ ? gtk_window_get_title(GTK_WINDOW(window_)) : nullptr;
    return title ? title : "";
  }
  double scale_factor() const override { return window_ ? gtk_widget_get_scale_factor(window_) : 1.0; }
  Size inner_size() const override {
    if (!view_) return {};
    return {gtk_widget_get_allocated_width(GTK_WIDGET(view_)), gtk_widget_get_allocated_height(GTK_WIDGET(view_))};
  }
  Size outer_size() const override {
    Size size;
    if (window_) gtk_window_get_size(GTK_WINDOW(window_), &size.width, &size.height);
    return size;
  }

 private:
  std::string own_origin() const { return config_.scheme + "://localhost"; }

  // The mini player: the window made small and kept above the others in the corner of its
  // monitor, with the page's minimum size lifted. Wayland compositors place windows and
  // decide about keeping them above by themselves; the size still follows.
  void enter_mini_player() {
    if (!window_ || mini_player_.on()) return;
    GtkWindow* window = GTK_WINDOW(window_);
    const window::Placement current{normal_rect(), is_maximized()};
    GdkWindow* surface = gtk_widget_get_window(window_);
    const auto rect = mini_player_.enter(
        current, work_area(gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface)));
    if (is_fullscreen()) gtk_window_unfullscreen(window);
    if (is_maximized()) gtk_window_unmaximize(window);
    gtk_widget_set_size_request(GTK_WIDGET(view_), window::MiniPlayerSize{}.min_width,
                                window::MiniPlayerSize{}.min_width * 9 / 16);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_resize(window, rect->width, rect->height);
    gtk_window_move(window, rect->x, rect->y);
    if (config_.on_mini_player_changed) config_.on_mini_player_changed(true);
  }

  // Back to the size, place and maximised state the window had, kept on the monitor where it
  // was; false when the mini player was not on.
  bool leave_mini_player() {
    const auto saved = mini_player_.leave();
    if (!saved || !window_) return false;
    GtkWindow* window = GTK_WINDOW(window_);
    const window::Rect& was = saved->normal;
    const auto back = window::placement_on(
        *saved, work_area(gdk_display_get_monitor_at_point(gtk_widget_get_display(window_), was.x + was.width / 2,
                                                           was.y + was.height / 2)));
    gtk_window_set_keep_above(window, FALSE);
    gtk_widget_set_size_request(GTK_WIDGET(view_), config_.width, config_.height);
    gtk_window_resize(window, back.normal.width, back.normal.height);
    gtk_window_move(window, back.normal.x, back.normal.y);
    if (back.maximized) gtk_window_maximize(window);
    if (config_.on_mini_player_changed) config_.on_mini_player_changed(false);
    return true;
  }

  static window::Rect work_area(GdkMonitor* monitor) {
    GdkRectangle area{};
    if (monitor) gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
  }

  window::Rect current_rect() const {
    window::Rect rect;
    gtk_window_get_position(GTK_WINDOW(window_), &rect.x, &rect.y);
    gtk_window_get_size(GTK_WINDOW(window_), &rect.width, &rect.height);
    return rect;
  }

  // The window's rectangle when it is neither maximised nor in full screen; otherwise the last
  // one it had so.
  window::Rect normal_rect() const { return is_maximized() || is_fullscreen() ? last_normal_ : current_rect(); }

  // Runs the call in the page's own script world. Calls run in the order made. Only our own
  // pages receive host messages. `done`, when given, runs on the main thread once the page
  // has run the call, or at once when there is no page of ours to run it.
  void call_page(bridge::PageCall call, std::function<void()> done = {}) {
    if (!view_ || origin_of(webkit_web_view_get_uri(view_)) != own_origin()) {
      if (done) done();
      return;
    }
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "callback", g_variant_new_double(call.callback));
    for (auto& [name, text] : call.texts)
      g_variant_builder_add(&arguments, "{sv}", name, text_variant(std::move(text)));
    GAsyncReadyCallback finished = nullptr;
    gpointer finished_data = nullptr;
    if (done) {
      // The engine answers every call once, whether it ran, failed or the page went.
      finished = [](GObject* view, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
        const auto value =
            adopt(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
        (*done)();
      };
      finished_data = new std::function<void()>(std::move(done));
    }
    webkit_web_view_call_async_javascript_function(view_, call.body.data(), static_cast<gssize>(call.body.size()),
                                                   g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                   finished, finished_data);
  }

  // A string value over the text's own bytes, without copying them: valid UTF-8 without NUL
  // characters, as a PageCall's texts are, followed by the string's own terminating NUL.
  static GVariant* text_variant(std::string text) {
    auto* owned = new std::string(std::move(text));
    const GBytesHandle bytes(g_bytes_new_with_free_func(
        owned->c_str(), owned->size() + 1, [](gpointer data) { delete static_cast<std::string*>(data); }, owned));
    return g_variant_new_from_bytes(G_VARIANT_TYPE_STRING, bytes.get(), TRUE);
  }

  // Injected into the top frame of our origin only, before the page's own scripts; into the
  // named script world instead of the page's when `world` is given.
  UserScriptHandle add_startup_script(const std::string& source, const char* world = nullptr) {
    const std::string allowed = config_.scheme + "://localhost/*";
    const gchar* allow_list[] = {allowed.c_str(), nullptr};
    UserScriptHandle script(
        world
            ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allow_list, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr));
    webkit_user_content_manager_add_script(content_.get(), script.get());
    return script;
  }

  // A message handler named `handler`; `callback` receives its messages. It exists only in the
  // bridge's script world, which no frame but our top one runs code in: a message can come
  // from nowhere else, whatever the key it carries. Nothing is answered through the handler:
  // command answers go straight into the page.
  void listen_for_messages(const std::string& handler, GCallback callback) {
    const std::string signal = "script-message-received::" + handler;
    g_signal_connect(content_.get(), signal.c_str(), callback, this);
    webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), handler.c_str(),
                                                                         config_.script_world.c_str());
  }

  // A text member of the message, read without converting anything else.
  static std::optional<std::string> text_member(JSCValue* message, const char* name) {
    const auto member = adopt(jsc_value_object_get_property(message, name));
    if (!jsc_value_is_string(member.get())) return std::nullopt;
    return message_text(member.get());
  }

  // A page callback id member of the message (a whole number below 2^32).
  static std::optional<std::uint32_t> callback_member(JSCValue* message, const char* name) {
    const auto member = adopt(jsc_value_object_get_property(message, name));
    if (!jsc_value_is_number(member.get())) return std::nullopt;
    const double id = jsc_value_to_double(member.get());
    if (!(id >= 0 && id <= std::numeric_limits<std::uint32_t>::max()) || std::floor(id) != id) return std::nullopt;
    return static_cast<std::uint32_t>(id);
  }

  bridge::Caller caller() const { return {config_.label, origin_of(view_ ? webkit_web_view_get_uri(view_) : nullptr)}; }

  static std::string message_text(JSCValue* value) {
    const GTextHandle text(jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr);
    return text ? text.get() : "";
  }

  static void on_cookie_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    self->config_.on_cookies(self->caller(), message_text(webkit_javascript_result_get_js_value(result)));
  }

  static void on_asset_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    if (origin_of(webkit_uri_scheme_request_get_uri(request)) != self->own_origin()) {
      const GErrorHandle error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "unknown host"));
      webkit_uri_scheme_request_finish_error(request, error.get());
      return;
    }
    // The body stays with the bytes that serve it; they free it when the engine is done.
    auto* asset = new AssetResponse(self->config_.serve_asset(webkit_uri_scheme_request_get_path(request)));
    const gsize size = asset->body.size();
    const GBytesHandle bytes(g_bytes_new_with_free_func(
        asset->body.data(), size, [](gpointer data) { delete static_cast<AssetResponse*>(data); }, asset));
    const auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    const auto response = adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), asset->content_type.c_str());
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    const bool object = jsc_value_is_object(value) && !jsc_value_is_array(value);
    // Without the two callbacks there is no one to answer (the bridge always sends them).
    const auto callback = object ? callback_member(value, "callback") : std::nullopt;
    const auto error = object ? callback_member(value, "error") : std::nullopt;
    if (!callback || !error) return;
    auto pending = std::make_shared<PendingAnswer>(self->answers_to_, *callback, *error);
    auto respond = [pending](bridge::CommandResult answer) { pending->send(answer); };
    auto key = object ? text_member(value, "key") : std::nullopt;
    auto command = object ? text_member(value, "cmd") : std::nullopt;
    if (!key || !command) return respond(Failure{"malformed command call"});
    // The key and the name decide whether anything else is read; the arguments are then
    // converted within the bridge's bounds.
    bridge::IncomingCall call{std::move(*key), std::move(*command),
                              [value](const bridge::ValueBounds& bounds) -> std::optional<nlohmann::json> {
                                const auto payload = adopt(jsc_value_object_get_property(value, "payload"));
                                if (jsc_value_is_undefined(payload.get())) return nlohmann::json::object();
                                return to_json(payload.get(), bounds);
                              }};
    self->config_.on_message(self->caller(), call, std::move(respond));
  }

  // A committed load means a new document in the main frame: the page before it is gone.
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    if (event != WEBKIT_LOAD_COMMITTED) return;
    // The page that asked for the mini player is gone; the next one starts in the full window.
    self->leave_mini_player();
    if (self->config_.on_page_gone) self->config_.on_page_gone();
  }

  // The page's process ended without our asking: the page is loaded again (its session comes
  // back from the cookies and the store), unless it keeps ending.
  static void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                        gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (self->config_.on_page_gone) self->config_.on_page_gone();
    if (self->config_.may_reload && self->config_.may_reload()) {
      const char* uri = webkit_web_view_get_uri(view);
      self->load(uri && origin_of(uri) == self->own_origin() ? std::string_view(uri) : self->config_.entry_url);
      return;
    }
    self->show_page_failed();
  }

  void show_page_failed() {
    if (!content_stack_ || gtk_stack_get_child_by_name(GTK_STACK(content_stack_), "failed")) return;
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    GtkWidget* text = gtk_label_new(config_.page_failed_text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
    gtk_label_set_justify(GTK_LABEL(text), GTK_JUSTIFY_CENTER);
    GtkWidget* close_button = gtk_button_new_with_label(config_.close_text.c_str());
    gtk_widget_set_halign(close_button, GTK_ALIGN_CENTER);
    g_signal_connect_swapped(close_button, "clicked",
                             G_CALLBACK(+[](gpointer self) { static_cast<GtkMainWindow*>(self)->close(); }), this);
    gtk_box_pack_start(GTK_BOX(box), text, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), close_button, FALSE, FALSE, 0);
    gtk_widget_show_all(box);
    gtk_stack_add_named(GTK_STACK(content_stack_), box, "failed");
    gtk_stack_set_visible_child_name(GTK_STACK(content_stack_), "failed");
    gtk_widget_grab_focus(close_button);
  }

  // Remembers the normal rectangle, the one a maximised window comes back to.
  static gboolean on_configured(GtkWidget*, GdkEventConfigure*, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    if (!self->mini_player_.on() && !self->is_maximized() && !self->is_fullscreen()) {
      self->last_normal_ = self->current_rect();
    }
    return FALSE;
  }

  static gboolean on_state_changed(GtkWidget*, GdkEventWindowState* event, gpointer self_ptr) {
    static_cast<GtkMainWindow*>(self_ptr)->state_ = event->new_window_state;
    return FALSE;
  }

  // The window went (closed by the user or the system): the run is over.
  static void on_destroy(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    self->window_ = nullptr;
    self->view_ = nullptr;
    self->content_stack_ = nullptr;
    quit_event_loop();
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_ptr) {
    auto* self = static_cast<GtkMainWindow*>(self_ptr);
    using InfoHandle = std::unique_ptr<WebKitApplicationInfo, ReleaseWith<webkit_application_info_unref>>;
    const InfoHandle info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), self->config_.program_name.c_str());
    const auto& v = self->config_.version;
    webkit_application_info_set_version(info.get(), static_cast<guint64>(v[0]), static_cast<guint64>(v[1]),
                                        static_cast<guint64>(v[2]));
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view",
                     G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                       return static_cast<GtkMainWindow*>(self)->view_;
                     }),
                     self_ptr);
  }

  MainWindowConfig config_;
  GObjectHandle<WebKitWebContext> context_;
  GObjectHandle<WebKitUserContentManager> content_;
  std::map<std::string, UserScriptHandle, std::less<>> replaceable_;
  WebKitWebView* view_ = nullptr;       // owned by the window
  GtkWidget* content_stack_ = nullptr;  // owned by the window; holds the view
  GtkWidget* window_ = nullptr;         // owned by GTK until destroyed
  // Resizing from the edges, moving from a press the page hands over.
  std::optional<WindowFrame> frame_;
  gulong destroy_handler_ = 0;
  GdkWindowState state_{};
  window::MiniPlayer mini_player_;
  window::Rect last_normal_;
  // What pending command answers reach this window through; they outlive it harmlessly.
  std::shared_ptr<bridge::PageSink* const> answers_to_ = std::make_shared<bridge::PageSink* const>(this);
};

}  // namespace

std::unique_ptr<MainWindow> create_main_window(MainWindowConfig config) {
  return std::make_unique<GtkMainWindow>(std::move(config));
}

std::string runtime_version() {
  return "WebKitGTK " + std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
         "." + std::to_string(webkit_get_micro_version());
}

}  // namespace velmora::platform
