// The screen saver held off while an episode plays, against the desktop's services on a
// private session bus: its screen saver, its portal, and the toolkit as the last resort.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/glib_handles.h"
#include "platform/linux/screen_saver_inhibitor.h"

namespace velmora::platform {
namespace {

using NodeInfoHandle = std::unique_ptr<GDBusNodeInfo, ReleaseWith<g_dbus_node_info_unref>>;

// A desktop service on the bus: owns `name` and hands the calls to its objects to `on_call`.
class FakeService {
 public:
  // Each service opens a connection of its own instead of sharing the process's session
  // connection, so its calls cross the bus as a separate peer's would. The message bus flag makes
  // GLib introduce the connection to the bus, which has to happen before a name can be requested.
  FakeService(const char* address, const char* name) {
    connection_ = adopt(g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    // The call waits for the bus's reply before the constructor goes on. The object is only added
    // later, by `serve` in the derived constructor, so tests finish building a service before they
    // ask for a hold.
    GVariant* reply = g_dbus_connection_call_sync(
        connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  virtual ~FakeService() = default;
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

 protected:
  // Serves the first interface of `xml` at `path`.
  void serve(const char* path, const char* xml) {
    nodes_.emplace_back(g_dbus_node_info_new_for_xml(xml, nullptr));
    static const GDBusInterfaceVTable vtable = {&FakeService::dispatch, nullptr, nullptr, {}};
    // GLib delivers the calls through the main context of the registering thread, so a service
    // answers only while a test spins the loop. It gets `this` as a bare pointer, which is one
    // reason a service must not be copied.
    g_dbus_connection_register_object(connection_.get(), path, nodes_.back()->interfaces[0], &vtable, this, nullptr,
                                      nullptr);
  }
  // An implementation answers each invocation exactly once, at once or later, because the
  // answering call consumes it.
  virtual void on_call(std::string_view path, std::string_view method, GVariant* parameters,
                       GDBusMethodInvocation* invocation) = 0;

 private:
  // GLib takes a plain function pointer, so the object travels as the user data and is cast back
  // here.
  static void dispatch(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<FakeService*>(self)->on_call(path, method, parameters, invocation);
  }

  GObjectHandle<GDBusConnection> connection_;
  std::vector<NodeInfoHandle> nodes_;
};

// GLib checks incoming calls against this description and rejects unknown methods or wrong
// argument types itself. That is why `on_call` unpacks without checking and treats whatever is not
// Inhibit as UnInhibit.
constexpr const char* kScreenSaverInterface = R"(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// A desktop's screen saver: hands out cookies and keeps the ones held.
class FakeScreenSaver : public FakeService {
 public:
  // A log passed in is shared with other fakes, which shows the order of calls across services. It
  // must outlive this object.
  explicit FakeScreenSaver(const char* address, std::vector<std::string>* log = nullptr)
      : FakeService(address, "org.freedesktop.ScreenSaver"), log_(log ? log : &calls) {
    serve("/org/freedesktop/ScreenSaver", kScreenSaverInterface);
  }

  std::vector<guint32> held;       // cookies handed out and not given back
  std::vector<std::string> calls;  // "Inhibit Velmora", "UnInhibit 1", … (unless logged elsewhere)
  bool answer_late = false;        // keeps the next Inhibit's answer until `answer_now`
  bool refuse = false;             // answers Inhibit with an error
  // The unanswered Inhibit, or null when there is none. Tests poll it to learn that the call has
  // arrived.
  GDBusMethodInvocation* waiting = nullptr;

  // Call it only while `waiting` is set.
  void answer_now() {
    auto* invocation = waiting;
    waiting = nullptr;
    answer(invocation);
  }

 private:
  void on_call(std::string_view, std::string_view method, GVariant* parameters,
               GDBusMethodInvocation* invocation) override {
    if (method == "Inhibit") {
      const gchar* application = nullptr;
      // `&s` borrows the string from `parameters` instead of copying it, so it is copied into the
      // log straight away. The second string is skipped.
      g_variant_get(parameters, "(&s&s)", &application, nullptr);
      // Logged before the kind of answer is chosen, so refused and delayed calls show up as well.
      log_->push_back(std::string("Inhibit ") + application);
      if (refuse) {
        return g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                          "not here");
      }
      if (answer_late) {
        // Applies to one call; a further Inhibit would be answered at once.
        answer_late = false;
        waiting = invocation;
        return;
      }
      return answer(invocation);
    }
    guint32 cookie = 0;
    g_variant_get(parameters, "(u)", &cookie);
    log_->push_back("UnInhibit " + std::to_string(cookie));
    // An unknown cookie removes nothing, but the log above still shows that it was sent.
    std::erase(held, cookie);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  void answer(GDBusMethodInvocation* invocation) {
    // Cookies count from 1 and are given out when the answer is sent, not when the call arrives.
    // The first hold is therefore released by "UnInhibit 1" and the second by "UnInhibit 2".
    held.push_back(++last_cookie_);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", last_cookie_));
  }

  std::vector<std::string>* log_;
  guint32 last_cookie_ = 0;
};

constexpr const char* kPortalInhibitInterface = R"(<node>
  <interface name="org.freedesktop.portal.Inhibit">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
</node>)";
constexpr const char* kPortalRequestInterface = R"(<node>
  <interface name="org.freedesktop.portal.Request"><method name="Close"/></interface>
</node>)";
// One fixed handle is enough because a case takes a single portal hold at a time.
constexpr const char* kPortalHandle = "/org/freedesktop/portal/desktop/request/1_7/velmora1";

// The desktop portal: its Inhibit answers a request object, which is closed to give the hold
// back. Without `inhibits`, the portal has no backend for it (the interface is not there).
class FakePortal : public FakeService {
 public:
  // Without `inhibits` the name is still owned on the bus, so the caller finds a portal and gets
  // an error from the call. That is a different failure from having no portal at all.
  FakePortal(const char* address, std::vector<std::string>* log, bool inhibits)
      : FakeService(address, "org.freedesktop.portal.Desktop"), log_(log) {
    if (inhibits) serve("/org/freedesktop/portal/desktop", kPortalInhibitInterface);
    serve(kPortalHandle, kPortalRequestInterface);
  }

  bool holding = false;

 private:
  void on_call(std::string_view path, std::string_view method, GVariant* parameters,
               GDBusMethodInvocation* invocation) override {
    if (method == "Inhibit") {
      const gchar* window = nullptr;
      guint32 flags = 0;
      GVariant* options = nullptr;
      // `&s` borrows, while `@a{sv}` hands over a new reference to the options, which is released
      // below.
      g_variant_get(parameters, "(&su@a{sv})", &window, &flags, &options);
      const gchar* reason = "";
      // `reason` points into `options`, so the log line must be built before the unref. If the key
      // is missing, the empty default stays.
      g_variant_lookup(options, "reason", "&s", &reason);
      log_->push_back("portal Inhibit window='" + std::string(window) + "' flags=" + std::to_string(flags) +
                      " reason=" + reason);
      g_variant_unref(options);
      holding = true;
      return g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kPortalHandle));
    }
    // Close is the only other method described. The logged path proves that the caller closed the
    // very handle it was given.
    log_->push_back("portal Close " + std::string(path));
    holding = false;
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  std::vector<std::string>* log_;
};

// Runs the main loop until `done` or a few seconds have gone.
bool spin_until(const std::function<bool()>& done) {
  // The iterations do not block, so the deadline is looked at even when no event arrives.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, FALSE);
  // Asked once more after the loop, so the result tells success from a timeout.
  return done();
}

// For showing that something does not happen: there is no event to wait for, so stray calls get
// 200 ms to turn up.
void spin_a_little() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE);
}

// A session bus of the test's own.
class PrivateBus {
 public:
  // Starting the bus also puts its address into the environment as the session bus. The inhibitor
  // is given no address and finds the bus that way.
  PrivateBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
  ~PrivateBus() {
    spin_a_little();  // calls still under way finish, so the session bus can go
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  const char* address() const { return g_test_dbus_get_bus_address(bus_); }

 private:
  GTestDBus* bus_;
};

// The bus is a member of the fixture, so the services and inhibitors local to a test are gone
// before it is shut down.
class ScreenSaverTest : public ::testing::Test {
 protected:
  const char* address() { return bus_.address(); }

  PrivateBus bus_;
};

TEST_F(ScreenSaverTest, HeldWhilePlayingAndGivenBackWhenPausedOrGone) {
  FakeScreenSaver desktop(address());
  {
    // The inner scope ends while the second hold is still active, so the release that follows can
    // only come from the destructor.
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

// Only one Inhibit may be under way. The three changes made while it is unanswered collapse into
// the last one, so a single UnInhibit follows and the `hold(true)` in between asks for nothing.
TEST_F(ScreenSaverTest, APauseBeforeTheDesktopAnswersGivesTheHoldBackOnceItComes) {
  FakeScreenSaver desktop(address());
  ScreenSaverInhibitor inhibitor("Velmora");
  desktop.answer_late = true;
  inhibitor.hold(true);
  // The call must have reached the desktop before the pause; otherwise the test would not cover an
  // answer still outstanding.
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

// A failed attempt must not be remembered as final. The `hold(false)` in between makes the next
// `hold(true)` a new change, which asks again.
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

// Each desktop is asked the first way it offers, and the hold is given back the same way.
TEST(ScreenSaverWays, TheFirstWayTheDesktopOffersHoldsAndGivesBack) {
  enum class Saver { absent, answers, refuses };
  enum class Portal { absent, inhibits, without_inhibit };
  const std::string portal_inhibit = "portal Inhibit window='' flags=8 reason=Playing an episode";
  const std::string portal_close = std::string("portal Close ") + kPortalHandle;
  // The ways are tried in the order screen saver, portal, toolkit. In the second row the saver
  // logs "Inhibit Velmora" and refuses, the portal then takes the hold, and the release is a Close
  // on the portal with no UnInhibit to the saver.
  struct Case {
    const char* what;
    Saver saver;
    Portal portal;
    std::vector<std::string> calls;
  } cases[] = {
      {"screen saver and portal", Saver::answers, Portal::inhibits, {"Inhibit Velmora", "UnInhibit 1"}},
      {"a screen saver that refuses",
       Saver::refuses,
       Portal::inhibits,
       {"Inhibit Velmora", portal_inhibit, portal_close}},
      {"the portal alone", Saver::absent, Portal::inhibits, {portal_inhibit, portal_close}},
      {"a portal without inhibit", Saver::absent, Portal::without_inhibit, {"toolkit hold", "toolkit release 7"}},
      {"nothing on the bus", Saver::absent, Portal::absent, {"toolkit hold", "toolkit release 7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bus for each case, so no name from the previous row can be found. It is declared first
    // and so outlives everything that connects to it.
    PrivateBus bus;
    std::vector<std::string> calls;
    std::unique_ptr<FakeScreenSaver> saver;
    if (c.saver != Saver::absent) {
      saver = std::make_unique<FakeScreenSaver>(bus.address(), &calls);
      saver->refuse = c.saver == Saver::refuses;
    }
    std::unique_ptr<FakePortal> portal;
    if (c.portal != Portal::absent) {
      portal = std::make_unique<FakePortal>(bus.address(), &calls, c.portal == Portal::inhibits);
    }
    bool toolkit_holds = false;
    // The hold answers 7, a number the fake screen saver does not reach here, so "toolkit release
    // 7" shows that the toolkit's own cookie came back to it.
    ToolkitInhibit toolkit{[&] {
                             calls.push_back("toolkit hold");
                             toolkit_holds = true;
                             return 7u;
                           },
                           [&](std::uint32_t cookie) {
                             calls.push_back("toolkit release " + std::to_string(cookie));
                             toolkit_holds = false;
                           }};
    // True whichever way has the hold, so the same steps serve each row and the log tells which
    // way was used.
    const auto held = [&] { return (saver && !saver->held.empty()) || (portal && portal->holding) || toolkit_holds; };

    // Declared last and so destroyed first, while the log and the flag its callbacks write to
    // still exist.
    ScreenSaverInhibitor inhibitor("Velmora", toolkit);
    inhibitor.hold(true);
    ASSERT_TRUE(spin_until(held));
    inhibitor.hold(false);
    ASSERT_TRUE(spin_until([&] { return !held(); }));
    spin_a_little();
    // The whole log is compared, so a second way asked needlessly, or a release sent twice, fails
    // the case.
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace velmora::platform
