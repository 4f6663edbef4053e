/*
 * Keeps the screen from going idle while its owner wishes it, through the first way that works:
 * the screen saver's bus service, then the desktop portal, then the toolkit. hold only records the
 * wish and calls settle, and the bus answers arrive later in callbacks that pass one shared
 * Request along the chain. The chain ends in held, which stores the hold and settles again, or in
 * use_toolkit giving up. A hold is given back by the way it was obtained.
 */
#include "platform/linux/screen_saver_inhibitor.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <optional>
#include <utility>

#include "platform/linux/glib_handles.h"

namespace velmora::platform {

namespace {
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalInhibit = "org.freedesktop.portal.Inhibit";
constexpr const char* kPortalRequest = "org.freedesktop.portal.Request";
constexpr guint32 kPortalIdleFlag = 8;  // the session going idle: the screen saver
constexpr const char* kReason = "Playing an episode";

// The program's application, registered on the session bus, which the toolkit's inhibit needs.
GtkApplication* registered_application() {
  GApplication* application = g_application_get_default();
  if (!application || !GTK_IS_APPLICATION(application)) return nullptr;
  // Registration is tried on demand, so an application that is already registered skips it and a
  // failed attempt can be repeated at the next call.
  if (!g_application_get_is_registered(application)) {
    GError* failure = nullptr;
    if (!g_application_register(application, nullptr, &failure)) {
      const GErrorHandle error(failure);
      g_debug("The application cannot register: %s", error ? error->message : "");
      return nullptr;
    }
  }
  return GTK_APPLICATION(application);
}
}  // namespace

// The pair of functions used when no bus service answers. A cookie of 0 means that nothing is
// held, which use_toolkit relies on.
ToolkitInhibit application_inhibit() {
  return {[]() -> std::uint32_t {
            GtkApplication* application = registered_application();
            return application ? gtk_application_inhibit(application, nullptr, GTK_APPLICATION_INHIBIT_IDLE, kReason)
                               : 0;
          },
          [](std::uint32_t cookie) {
            if (GtkApplication* application = registered_application()) gtk_application_uninhibit(application, cookie);
          }};
}

// The wish, the hold and the question under way, kept apart from the inhibitor because bus answers
// may arrive after it is destroyed. Each step of a pending question owns a heap copy of the shared
// pointer, which keeps this object alive until the chain ends.
struct ScreenSaverInhibitor::Request {
  enum class Way { screen_saver, portal, toolkit };
  struct Hold {
    Way way = Way::screen_saver;
    guint32 cookie = 0;  // the screen saver's or the toolkit's
    std::string handle;  // the portal's request object, closed to give the hold back
  };
  using Shared = std::shared_ptr<Request>;

  std::string application;
  ToolkitInhibit toolkit;
  bool wanted = false;
  // Set from the first bus request until held or use_toolkit ends the chain; while it is set,
  // settle starts no second one.
  bool asking = false;       // a hold is being asked for
  std::optional<Hold> hold;  // what the desktop gave us

  // Brings the desktop's state to `wanted`; at most one hold is asked for at a time.
  static void settle(const Shared& self) {
    // If the wish is dropped while a question is pending, neither branch applies: there is no hold
    // to return yet, and held deals with it once the answer comes.
    if (self->wanted && !self->hold && !self->asking) {
      self->asking = true;
      g_bus_get(G_BUS_TYPE_SESSION, nullptr, &Request::on_bus_for_inhibit, new Shared(self));
    } else if (!self->wanted && self->hold) {
      // The hold is emptied before it is given back, so a second call finds nothing to release.
      give_back(*std::exchange(self->hold, std::nullopt), *self);
    }
  }

  static void on_bus_for_inhibit(GObject*, GAsyncResult* result, gpointer data) {
    // Takes back the heap copy made by settle, so an early return frees it; release hands it on to
    // the next callback instead.
    std::unique_ptr<Shared> self(static_cast<Shared*>(data));
    GObjectHandle<GDBusConnection> bus = adopt(g_bus_get_finish(result, nullptr));
    if (!bus) return use_toolkit(*self);  // no session bus: only the toolkit may still hold it
    GVariant* arguments = g_variant_new("(ss)", (*self)->application.c_str(), kReason);
    g_dbus_connection_call(bus.get(), kScreenSaver, kScreenSaverPath, kScreenSaver, "Inhibit", arguments,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Request::on_screen_saver_answer,
                           self.release());
  }

  static void on_screen_saver_answer(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Shared> self(static_cast<Shared*>(data));
    GVariant* reply = answer_of(bus, result, "screen saver");
    // A failed call, such as when no such service is running, moves on to the portal with the same
    // shared pointer.
    if (!reply) return ask_portal(G_DBUS_CONNECTION(bus), self.release());
    guint32 cookie = 0;
    g_variant_get(reply, "(u)", &cookie);
    g_variant_unref(reply);
    held(*self, {Way::screen_saver, cookie, {}});
  }

  static void ask_portal(GDBusConnection* bus, Shared* self) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(kReason));
    GVariant* arguments = g_variant_new("(sua{sv})", "", kPortalIdleFlag, &options);
    g_dbus_connection_call(bus, kPortal, kPortalPath, kPortalInhibit, "Inhibit", arguments, G_VARIANT_TYPE("(o)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Request::on_portal_answer, self);
  }

  static void on_portal_answer(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Shared> self(static_cast<Shared*>(data));
    GVariant* reply = answer_of(bus, result, "desktop portal");
    if (!reply) return use_toolkit(*self);
    const gchar* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    // The handle points into the reply, so it is copied into the Hold before the reply is
    // released.
    Hold hold{Way::portal, 0, handle};
    g_variant_unref(reply);
    held(*self, std::move(hold));
  }

  static void use_toolkit(const Shared& self) {
    // The toolkit functions may be empty, which counts as no hold.
    const guint32 cookie = self->toolkit.hold ? self->toolkit.hold() : 0;
    if (cookie != 0) return held(self, {Way::toolkit, cookie, {}});
    g_debug("The screen saver cannot be held off: no way of the desktop answered");
    // Nothing retries by itself after this; with `asking` cleared, the next hold(true) goes
    // through the whole chain again.
    self->asking = false;
  }

  static void held(const Shared& self, Hold hold) {
    // Both fields must be set before settle looks at them. Take hold(true) followed by hold(false)
    // before the answer: the answer is stored here, and settle then finds an unwanted hold and
    // returns it at once.
    self->asking = false;
    self->hold = std::move(hold);
    settle(self);  // the wish may have changed while the desktop answered
  }

  // The toolkit is released directly, the other two over the bus. The bus path carries only the
  // Hold, not the Request, so it can finish after the inhibitor is gone. A new hold may be asked
  // for meanwhile, as the release names the old one's own cookie or handle.
  static void give_back(Hold hold, Request& self) {
    if (hold.way == Way::toolkit) {
      if (self.toolkit.release) self.toolkit.release(hold.cookie);
      return;
    }
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, &Request::on_bus_for_release, new Hold(std::move(hold)));
  }

  static void on_bus_for_release(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Hold> hold(static_cast<Hold*>(data));
    GObjectHandle<GDBusConnection> bus = adopt(g_bus_get_finish(result, nullptr));
    // Without a bus there is no one to tell, and the hold is simply dropped.
    if (!bus) return;
    // With a reply handler: the call keeps the connection until the desktop has it.
    if (hold->way == Way::portal) {
      g_dbus_connection_call(bus.get(), kPortal, hold->handle.c_str(), kPortalRequest, "Close", nullptr, nullptr,
                             G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Request::on_released, nullptr);
    } else {
      g_dbus_connection_call(bus.get(), kScreenSaver, kScreenSaverPath, kScreenSaver, "UnInhibit",
                             g_variant_new("(u)", hold->cookie), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                             &Request::on_released, nullptr);
    }
  }

  static void on_released(GObject* bus, GAsyncResult* result, gpointer) {
    GVariant* reply = answer_of(bus, result, "hold given back");
    if (reply) g_variant_unref(reply);
  }

  // The call's reply, or null with the failure noted.
  static GVariant* answer_of(GObject* bus, GAsyncResult* result, const char* what) {
    GError* failure = nullptr;
    // The caller owns a reply that is not null and must unref it; the error is freed here.
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &failure);
    const GErrorHandle error(failure);
    if (error) g_debug("%s: %s", what, error->message);
    return reply;
  }
};

ScreenSaverInhibitor::ScreenSaverInhibitor(std::string application, ToolkitInhibit last_resort)
    : request_(std::make_shared<Request>()) {
  request_->application = std::move(application);
  request_->toolkit = std::move(last_resort);
}

// Returns a hold that was already granted. If the answer is still pending, the Request lives on
// with `wanted` false, and held gives the late hold back.
ScreenSaverInhibitor::~ScreenSaverInhibitor() { hold(false); }

// Returns without waiting for the desktop. Repeating the same value does no harm: settle acts only
// when the wish and the state differ.
void ScreenSaverInhibitor::hold(bool held) {
  request_->wanted = held;
  Request::settle(request_);
}

}  // namespace velmora::platform
