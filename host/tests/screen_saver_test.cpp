// The screen saver held off while an episode plays, against a desktop's screen saver service
// on a private session bus.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/glib_handles.h"
#include "platform/linux/screen_saver_inhibitor.h"

namespace velmora::platform {
namespace {

constexpr const char* kInterface = R"(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// A desktop's screen saver: hands out cookies and keeps the ones held.
class FakeScreenSaver {
 public:
  explicit FakeScreenSaver(const char* address) {
    connection_ = adopt(g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    node_ = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeScreenSaver::on_call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection_.get(), "/org/freedesktop/ScreenSaver", node_->interfaces[0], &vtable,
                                      this, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", "org.freedesktop.ScreenSaver", 0u), nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  ~FakeScreenSaver() {
    if (node_) g_dbus_node_info_unref(node_);
  }

  std::vector<guint32> held;       // cookies handed out and not given back
  std::vector<std::string> calls;  // "Inhibit Velmora", "UnInhibit 1", …
  bool answer_late = false;        // keeps the next Inhibit's answer until `answer_now`
  GDBusMethodInvocation* waiting = nullptr;

  void answer_now() {
    auto* invocation = waiting;
    waiting = nullptr;
    answer(invocation);
  }

 private:
  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                      GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self_pointer) {
    auto* self = static_cast<FakeScreenSaver*>(self_pointer);
    if (std::string_view(method) == "Inhibit") {
      const gchar* application = nullptr;
      g_variant_get(parameters, "(&s&s)", &application, nullptr);
      self->calls.push_back(std::string("Inhibit ") + application);
      if (self->answer_late) {
        self->answer_late = false;
        self->waiting = invocation;
        return;
      }
      return self->answer(invocation);
    }
    guint32 cookie = 0;
    g_variant_get(parameters, "(u)", &cookie);
    self->calls.push_back("UnInhibit " + std::to_string(cookie));
    std::erase(self->held, cookie);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void answer(GDBusMethodInvocation* invocation) {
    held.push_back(++last_cookie_);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", last_cookie_));
  }

  GObjectHandle<GDBusConnection> connection_;
  GDBusNodeInfo* node_ = nullptr;
  guint32 last_cookie_ = 0;
};

// Runs the main loop until `done` or a few seconds have gone.
bool spin_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  return done();
}

void spin_a_little() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
}

class ScreenSaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  void TearDown() override {
    spin_a_little();  // calls still under way finish, so the session bus can go
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }
  const char* address() { return g_test_dbus_get_bus_address(bus_); }

  GTestDBus* bus_ = nullptr;
};

TEST_F(ScreenSaverTest, HeldWhilePlayingAndGivenBackWhenPausedOrGone) {
  FakeScreenSaver desktop(address());
  {
    ScreenSaverInhibitor inhibitor("Velmora");
    inhibitor.hold(true);
    ASSERT_TRUE(spin_until([&] { return desktop.held.size() == 1; }));
    inhibitor.hold(true);  // still playing: no second hold
    spin_a_little();
    EXPECT_EQ(desktop.calls, (std::vector<std::string>{"Inhibit Velmora"}));

    inhibitor.hold(false);
    ASSERT_TRUE(spin_until([&] { return desktop.held.empty(); }));
    inhibitor.hold(true);
    ASSERT_TRUE(spin_until([&] { return desktop.held.size() == 1; }));
  }
  // The player went while playing: its hold goes with it.
  ASSERT_TRUE(spin_until([&] { return desktop.held.empty(); }));
  EXPECT_EQ(desktop.calls,
            (std::vector<std::string>{"Inhibit Velmora", "UnInhibit 1", "Inhibit Velmora", "UnInhibit 2"}));
}

TEST_F(ScreenSaverTest, APauseBeforeTheDesktopAnswersGivesTheHoldBackOnceItComes) {
  FakeScreenSaver desktop(address());
  ScreenSaverInhibitor inhibitor("Velmora");
  desktop.answer_late = true;
  inhibitor.hold(true);
  ASSERT_TRUE(spin_until([&] { return desktop.waiting != nullptr; }));
  inhibitor.hold(false);
  inhibitor.hold(true);
  inhibitor.hold(false);
  desktop.answer_now();
  ASSERT_TRUE(spin_until([&] { return desktop.calls.size() == 2; }));
  spin_a_little();
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"Inhibit Velmora", "UnInhibit 1"}));
  EXPECT_TRUE(desktop.held.empty());
}

TEST_F(ScreenSaverTest, ADesktopWhoseScreenSaverComesLaterIsAskedAtTheNextPlay) {
  ScreenSaverInhibitor inhibitor("Velmora");
  inhibitor.hold(true);  // nobody to ask: playback goes on all the same
  spin_a_little();
  inhibitor.hold(false);

  FakeScreenSaver desktop(address());
  inhibitor.hold(true);
  ASSERT_TRUE(spin_until([&] { return desktop.held.size() == 1; }));
  EXPECT_EQ(desktop.calls, (std::vector<std::string>{"Inhibit Velmora"}));
}

}  // namespace
}  // namespace velmora::platform
