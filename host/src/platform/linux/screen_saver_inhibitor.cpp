#include "platform/linux/screen_saver_inhibitor.h"

#include <gio/gio.h>

#include <optional>

#include "platform/linux/glib_handles.h"

namespace velmora::platform {

namespace {
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kReason = "Playing an episode";
}  // namespace

struct ScreenSaverInhibitor::Request {
  std::string application;
  bool wanted = false;
  bool asking = false;            // an Inhibit call is under way
  std::optional<guint32> cookie;  // the desktop's token for the hold we have

  // Brings the desktop's state to `wanted`; at most one Inhibit is under way at a time.
  static void settle(const std::shared_ptr<Request>& self) {
    if (self->wanted && !self->cookie && !self->asking) {
      self->asking = true;
      g_bus_get(G_BUS_TYPE_SESSION, nullptr, &Request::on_bus_for_inhibit, new std::shared_ptr<Request>(self));
    } else if (!self->wanted && self->cookie) {
      const guint32 cookie = *self->cookie;
      self->cookie.reset();
      g_bus_get(G_BUS_TYPE_SESSION, nullptr, &Request::on_bus_for_release, new guint32(cookie));
    }
  }

  static void on_bus_for_inhibit(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Request>> self(static_cast<std::shared_ptr<Request>*>(data));
    GObjectHandle<GDBusConnection> bus = adopt(g_bus_get_finish(result, nullptr));
    if (!bus) {
      (*self)->asking = false;  // no session bus: nothing to hold off
      return;
    }
    GVariant* arguments = g_variant_new("(ss)", (*self)->application.c_str(), kReason);
    g_dbus_connection_call(bus.get(), kService, kPath, kService, "Inhibit", arguments, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Request::on_inhibited, self.release());
  }

  static void on_inhibited(GObject* bus, GAsyncResult* result, gpointer data) {
    std::unique_ptr<std::shared_ptr<Request>> self(static_cast<std::shared_ptr<Request>*>(data));
    Request& request = **self;
    request.asking = false;
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &failure);
    if (!reply) {
      const GErrorHandle error(failure);
      g_debug("The screen saver cannot be held off: %s", error->message);
      return;
    }
    guint32 cookie = 0;
    g_variant_get(reply, "(u)", &cookie);
    g_variant_unref(reply);
    request.cookie = cookie;
    settle(*self);  // the wish may have changed while the desktop answered
  }

  static void on_bus_for_release(GObject*, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<guint32> cookie(static_cast<guint32*>(data));
    GObjectHandle<GDBusConnection> bus = adopt(g_bus_get_finish(result, nullptr));
    if (!bus) return;
    // With a reply handler: the call keeps the connection until the desktop has it.
    g_dbus_connection_call(bus.get(), kService, kPath, kService, "UnInhibit", g_variant_new("(u)", *cookie), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &Request::on_released, nullptr);
  }

  static void on_released(GObject* bus, GAsyncResult* result, gpointer) {
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &failure);
    if (reply) g_variant_unref(reply);
    const GErrorHandle error(failure);
    if (error) g_debug("The screen saver's hold was not given back: %s", error->message);
  }
};

ScreenSaverInhibitor::ScreenSaverInhibitor(std::string application) : request_(std::make_shared<Request>()) {
  request_->application = std::move(application);
}

ScreenSaverInhibitor::~ScreenSaverInhibitor() { hold(false); }

void ScreenSaverInhibitor::hold(bool held) {
  request_->wanted = held;
  Request::settle(request_);
}

}  // namespace velmora::platform
