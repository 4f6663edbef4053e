// The media controls on the session bus (MPRIS): the player owns its bus name and objects
// only while shown.
#include "platform/media_controls.h"

#include <gio/gio.h>
#include <unistd.h>

#include <string>

#include "platform/linux/glib_handles.h"
#include "platform/linux/mpris_state.h"
#include "platform/linux/screen_saver_inhibitor.h"

namespace velmora::platform {

namespace {

// Both interfaces are registered at this one path, and the signals are sent from it too.
constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";

using NodeInfoHandle = std::unique_ptr<GDBusNodeInfo, ReleaseWith<g_dbus_node_info_unref>>;

// Each show() feeds a report into state_, and the first one also asks for the bus name. The bus
// arrives later, in on_bus_acquired, which registers the two objects. From then on, calls and
// property reads are answered out of state_, and further reports go out as signals. The GLib
// callbacks carry a bare pointer to this object, so it must stay alive and in place while the name
// is owned or the objects are registered.
class MprisControls final : public MediaControls {
 public:
  MprisControls(std::string_view name, std::string_view desktop_entry_id, MediaControlsHooks hooks)
      : identity_(name),
        desktop_entry_id_(desktop_entry_id),
        // One name per process, as MPRIS asks of a program that may run twice.
        bus_name_("org.mpris.MediaPlayer2." + desktop_entry_id_ + ".instance" + std::to_string(getpid())),
        hooks_(std::move(hooks)),
        screen_saver_(identity_),
        interfaces_(g_dbus_node_info_new_for_xml(kMprisInterfaces, nullptr)) {}

  // Gives up the name and the objects before the members they reach through the bare pointer are
  // destroyed.
  ~MprisControls() override { hide(); }

  void show(const NowPlaying& now) override {
    const MprisState::Change change = state_.update(now, MprisClock::now());
    screen_saver_.hold(now.playing || now.waiting);
    // owner_id_ is set as soon as the name is requested, so a second show() before the bus arrives
    // does not request it again.
    if (owner_id_ == 0) {
      owner_id_ = g_bus_own_name(G_BUS_TYPE_SESSION, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                 &MprisControls::on_bus_acquired, nullptr, nullptr, this, nullptr);
      return;  // the objects answer with this state once the bus is there
    }
    // Until the bus arrives this sends nothing, and nothing is lost: state_ already holds the
    // report that the objects will answer with.
    announce(change);
  }

  // Works at any stage, even twice or before the first show(), since each step is skipped when its
  // id or connection is unset. The objects are unregistered while connection_ is still held,
  // because that call needs it.
  void hide() override {
    screen_saver_.hold(false);
    if (connection_) {
      for (guint id : {root_id_, player_id_}) {
        if (id != 0) g_dbus_connection_unregister_object(connection_.get(), id);
      }
    }
    root_id_ = player_id_ = 0;
    connection_.reset();
    if (owner_id_ != 0) g_bus_unown_name(owner_id_);
    owner_id_ = 0;
    // A fresh state counts no tracks, so the next show() is treated as a first report rather than
    // as a seek within the old track.
    state_ = MprisState();
  }

 private:
  // GLib calls this before it requests the name, so the objects are already in place when clients
  // see the name appear.
  static void on_bus_acquired(GDBusConnection* connection, const gchar*, gpointer self_pointer) {
    auto* self = static_cast<MprisControls*>(self_pointer);
    // Without parsed interface descriptions connection_ stays empty, which also keeps announce()
    // silent.
    if (!self->interfaces_) return;
    static const GDBusInterfaceVTable vtable = {
        &MprisControls::on_method_call, &MprisControls::on_get_property, nullptr, {}};
    self->connection_ = share(connection);
    // The indexes follow the order of the interfaces in kMprisInterfaces: root first, player
    // second. A failed registration returns 0, which hide() skips.
    self->root_id_ = g_dbus_connection_register_object(connection, kObjectPath, self->interfaces_->interfaces[0],
                                                       &vtable, self, nullptr, nullptr);
    self->player_id_ = g_dbus_connection_register_object(connection, kObjectPath, self->interfaces_->interfaces[1],
                                                         &vtable, self, nullptr, nullptr);
  }

  // Each path must answer the invocation exactly once, as the return functions take it over; hence
  // the early return for Quit.
  static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self_pointer) {
    auto* self = static_cast<MprisControls*>(self_pointer);
    const std::string_view name = method;
    if (std::string_view(interface) == kRootInterface) {
      if (name == "Raise" && self->hooks_.on_raise) self->hooks_.on_raise();
      if (name == "Quit") {
        return g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                          "Velmora does not quit from its media controls");
      }
    } else if (auto request = self->state_.request_for(name, parameters, MprisClock::now())) {
      if (self->hooks_.on_request) self->hooks_.on_request(*request);
    }
    // An empty reply fits since none of the declared methods has an out argument. It is also sent
    // when request_for turned the call down, so a caller sees no error for it.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  // GDBus takes over the returned value, and expects the error to be set whenever that value is
  // null.
  static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                   const gchar* property, GError** error, gpointer self_pointer) {
    auto* self = static_cast<MprisControls*>(self_pointer);
    GVariant* value = std::string_view(interface) == kRootInterface
                          ? root_property(property, self->identity_, self->desktop_entry_id_)
                          : self->state_.player_property(property, MprisClock::now());
    if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", property);
    return value;
  }

  // PropertiesChanged for what changed, and Seeked when the position jumped.
  void announce(const MprisState::Change& change) {
    if (!connection_) return;
    // One time serves the whole announcement, so the values in it agree with each other.
    const auto now = MprisClock::now();
    if (!change.properties.empty()) {
      GVariantBuilder changed;
      g_variant_builder_init(&changed, G_VARIANT_TYPE_VARDICT);
      for (const auto& name : change.properties) {
        // The builder takes over the floating value that player_property returns, so there is
        // nothing to release here.
        g_variant_builder_add(&changed, "{sv}", name.c_str(), state_.player_property(name, now));
      }
      // The null last argument becomes an empty list of invalidated properties, as each changed
      // one travels with its new value.
      g_dbus_connection_emit_signal(connection_.get(), nullptr, kObjectPath, "org.freedesktop.DBus.Properties",
                                    "PropertiesChanged",
                                    g_variant_new("(sa{sv}as)", kPlayerInterface, &changed, nullptr), nullptr);
    }
    if (change.seeked) {
      g_dbus_connection_emit_signal(connection_.get(), nullptr, kObjectPath, kPlayerInterface, "Seeked",
                                    g_variant_new("(x)", static_cast<gint64>(state_.position_us(now))), nullptr);
    }
  }

  // Members are initialized in this order: bus_name_ is built from desktop_entry_id_ and
  // screen_saver_ from identity_, so those two must stay ahead of them.
  std::string identity_;
  std::string desktop_entry_id_;
  std::string bus_name_;
  MediaControlsHooks hooks_;
  ScreenSaverInhibitor screen_saver_;  // held off while the player plays or waits to play on
  NodeInfoHandle interfaces_;
  MprisState state_;
  guint owner_id_ = 0;
  // Set only from on_bus_acquired until hide(); empty means there is nobody to signal yet.
  GObjectHandle<GDBusConnection> connection_;
  guint root_id_ = 0;
  guint player_id_ = 0;
};

}  // namespace

std::unique_ptr<MediaControls> create_media_controls(std::string_view name, std::string_view desktop_entry_id,
                                                     MediaControlsHooks hooks) {
  return std::make_unique<MprisControls>(name, desktop_entry_id, std::move(hooks));
}

}  // namespace velmora::platform
