/*
 * Exercises the path of a page's command through the Dispatcher: the key, the caller's window and
 * origin, the permissions, the handler lookup, the conversion of arguments and finally the
 * handler. The fixture fills a ServiceRegistry with the program's real services plus two small
 * ones, and a separate table with the program's own commands, which have no plugin prefix. The
 * dispatcher is built before these are filled and sees later additions. Two further tests cover
 * the registry alone: its order and its start hooks.
 */
#include <gtest/gtest.h>

#include <optional>

#include "app/program_services.h"
#include "bridge/binder.h"
#include "bridge/dispatcher.h"
#include "fakes.h"

namespace velmora::bridge {
namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  // The members, the dispatcher included, already exist when this body runs, so registration here
  // relies on the dispatcher looking commands up at call time.
  DispatcherTest() {
    app::register_program_services(registry, velmora::testing::program_service_deps(page, runtime, resources));
    Service app{"app", {}, {}, {}, {}};
    add_command(app.commands, "version", [] { return "0.5.3"; });
    registry.add(app);
    Service window{"window", {}, {}, {}, {}};
    // Has a handler but no grant, so a refusal of this command can come only from the permissions.
    add_command(window.commands, "maximize", [] {});
    registry.add(window);
    // The listed name is the key looked up in the arguments object, and it appears in the error
    // when it is missing.
    add_command(own, "read_json", {"filename"}, [](const std::string& name) { return name; });
  }

  // The defaults describe a caller that passes the gate, so a test overrides just the part it
  // wants refused.
  CommandResult call(const std::string& command, json args = json::object(),
                     Caller caller = {"main", "velmora://localhost"}, std::string key = "k3y") {
    return velmora::testing::dispatch(dispatcher, caller, std::move(key), command, std::move(args));
  }

  PermissionSet permissions = velmora::testing::standard_permissions();
  velmora::testing::RecordingPage page;
  runtime::AsyncRuntime runtime{1};  // outlives the services that would hold connections on it
  // Declared before the registry, so it is destroyed after the services that were given it.
  ResourceTable resources;
  ServiceRegistry registry;
  HandlerTable own;
  Dispatcher dispatcher{"k3y", permissions, registry, own};
};

TEST_F(DispatcherTest, RefusalTexts) {
  // The texts also pin the order of checks. An ungranted plugin command gets the ACL text whether
  // or not its plugin exists, so permissions come before handler lookup; "not found" is left for
  // granted plugin commands and for unprefixed names. The resource table is empty, so the updater
  // stops at the first id, 7.
  struct Case {
    const char* command;
    json args;
    const char* error;
  } cases[] = {
      {"nope", json::object(), "Command nope not found"},
      {"plugin:process|restart", json::object(), "Command plugin:process|restart not allowed by ACL"},
      {"plugin:process|exit", json::object(), "Command plugin:process|exit not allowed by ACL"},
      {"plugin:window|maximize", json::object(), "Command plugin:window|maximize not allowed by ACL"},
      {"plugin:menu|append", json::object(), "Command plugin:menu|append not found"},  // granted, no handler
      {"plugin:nope|x", json::object(), "Command plugin:nope|x not allowed by ACL"},
      {"read_json", json::object(),
       "invalid args `filename` for command `read_json`: command read_json missing required key filename"},
      // The updater is registered: its commands answer for themselves.
      {"plugin:updater|install", {{"updateRid", 7}, {"bytesRid", 8}}, "resource id 7 is invalid"},
  };
  for (const auto& c : cases) {
    auto result = call(c.command, c.args);
    // Stops here on an unexpected success, since there would be no error to read below.
    ASSERT_FALSE(result.has_value()) << c.command;
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST_F(DispatcherTest, GrantedAndOwnCommandsReachTheirHandlers) {
  EXPECT_EQ(call("plugin:app|version").value(), "0.5.3");
  EXPECT_EQ(call("read_json", {{"filename", "a.json"}}).value(), "a.json");
}

TEST_F(DispatcherTest, WrongKeyOtherOriginOrOtherWindowIsRefusedForEveryCommand) {
  EXPECT_EQ(call("plugin:app|version", {}, {"main", "velmora://localhost"}, "guess").error(),
            "Invalid invoke key for command plugin:app|version");
  // Covers a plugin command and an own command: the origin and window checks apply to both,
  // although own commands need no grant in the permission set.
  for (const char* command : {"plugin:app|version", "read_json"}) {
    EXPECT_EQ(call(command, {{"filename", "a"}}, {"main", "https://evil.example"}).error(),
              std::string("Command ") + command + " not allowed by ACL");
    EXPECT_EQ(call(command, {{"filename", "a"}}, {"other", "velmora://localhost"}).error(),
              std::string("Command ") + command + " not allowed by ACL");
  }
  // The same gate holds for the cookie layer's messages.
  EXPECT_TRUE(dispatcher.admits({"main", "velmora://localhost"}, "k3y"));
  EXPECT_FALSE(dispatcher.admits({"main", "velmora://localhost"}, "guess"));
  EXPECT_FALSE(dispatcher.admits({"main", "https://evil.example"}, "k3y"));
  EXPECT_FALSE(dispatcher.admits({"other", "velmora://localhost"}, "k3y"));
}

// The page's value is converted only for a call that passed the gate and names a command
// that may run; a refused call costs no conversion at all.
TEST_F(DispatcherTest, ArgumentsAreConvertedOnlyForCallsThatMayRun) {
  // The first five rows each stop at a different check, and the last two run one handler of each
  // kind.
  struct Case {
    const char* command;
    Caller caller;
    const char* key;
    const char* refusal;  // nullptr: the handler runs
  } cases[] = {
      {"plugin:app|version", {"main", "data:"}, "k3y", "Command plugin:app|version not allowed by ACL"},
      {"plugin:app|version",
       {"main", "velmora://localhost"},
       "guess",
       "Invalid invoke key for command plugin:app|version"},
      {"plugin:process|exit", {"main", "velmora://localhost"}, "k3y", "Command plugin:process|exit not allowed by ACL"},
      {"plugin:menu|append", {"main", "velmora://localhost"}, "k3y", "Command plugin:menu|append not found"},
      {"nope", {"main", "velmora://localhost"}, "k3y", "Command nope not found"},
      {"plugin:app|version", {"main", "velmora://localhost"}, "k3y", nullptr},
      {"read_json", {"main", "velmora://localhost"}, "k3y", nullptr},
  };
  for (const auto& c : cases) {
    int conversions = 0;
    std::optional<ValueBounds> bounds;
    // The call carries a function that produces the arguments instead of the arguments themselves,
    // so counting its runs shows whether the dispatcher asked for them.
    IncomingCall incoming{c.key, c.command, [&](const ValueBounds& b) -> std::optional<json> {
                            ++conversions;
                            bounds = b;
                            return json{{"filename", "a.json"}};
                          }};
    // Stays in place if the reply is never called, so a missing answer fails the checks below with
    // a recognisable text. They read `out` straight after receive, so these commands must answer
    // before it returns.
    CommandResult out = Failure{"no answer"};
    dispatcher.receive(c.caller, incoming, [&](CommandResult r) { out = std::move(r); });
    if (c.refusal) {
      EXPECT_EQ(conversions, 0) << c.command << " from " << c.caller.origin;
      ASSERT_FALSE(out.has_value()) << c.command;
      EXPECT_EQ(out.error(), c.refusal);
    } else {
      // Holds for the version command too, although its handler takes no arguments.
      EXPECT_EQ(conversions, 1) << c.command;
      ASSERT_TRUE(out.has_value()) << c.command << ": " << out.error();
      ASSERT_TRUE(bounds);
      EXPECT_EQ(bounds->depth, 64u);
    }
  }

  // Arguments beyond the bounds never reach the handler.
  bool ran = false;
  // Added to the table after the dispatcher was built and found all the same.
  add_command(own, "write_json", {"filename"}, [&](const std::string&) { ran = true; });
  CommandResult out = Failure{"no answer"};
  // An empty result from the converter means that the value went over the bounds; the dispatcher
  // answers with its own error and skips the handler.
  dispatcher.receive({"main", "velmora://localhost"},
                     IncomingCall{"k3y", "write_json", [](const ValueBounds&) { return std::nullopt; }},
                     [&](CommandResult r) { out = std::move(r); });
  EXPECT_FALSE(ran);
  ASSERT_FALSE(out.has_value());
  EXPECT_EQ(out.error(), "arguments of command write_json exceed what the page bridge takes");
}

TEST(ServiceRegistry, ReRegisteringMovesToTheEndAndHooksRunInOrder) {
  ServiceRegistry registry;
  std::vector<std::string> ran;
  // Makes a start hook that notes its name before failing or succeeding, so `ran` includes the
  // hook that failed. The name and failure are copied because the hook outlives this call.
  auto hook = [&](std::string name, std::optional<std::string> failure = std::nullopt) {
    return [&ran, name, failure]() -> Result<void> {
      ran.push_back(name);
      if (failure) return Failure{*failure};
      return ok();
    };
  };
  registry.add({"a", {}, hook("a1"), {}, {}});
  registry.add({"b", {}, hook("b"), {}, {}});
  registry.add({"a", {}, hook("a2"), {}, {}});
  registry.add({"c", {}, hook("c", "no display"), {}, {}});
  registry.add({"d", {}, hook("d"), {}, {}});
  // Five additions leave four services: the second "a" replaces the first and goes behind "b", and
  // "a1" never runs.
  ASSERT_EQ(registry.services().size(), 4u);
  EXPECT_EQ(registry.services()[0].name, "b");
  EXPECT_EQ(registry.services()[1].name, "a");
  // The first failure ends the run and is prefixed with the service's name, so "d" is not started.
  EXPECT_EQ(registry.run_start_hooks().error(), "c: no display");
  EXPECT_EQ(ran, (std::vector<std::string>{"b", "a2", "c"}));
}

TEST(ServiceRegistry, ProgramServicesInTheirOrder) {
  velmora::testing::RecordingPage page;
  // Declared before the registry so that it outlives the services registered there.
  runtime::AsyncRuntime runtime{1};
  ResourceTable resources;
  ServiceRegistry registry;
  app::register_program_services(registry, velmora::testing::program_service_deps(page, runtime, resources));
  std::vector<std::string> names;
  for (const auto& s : registry.services()) names.push_back(s.name);
  // The order matters because start hooks run in it; a service added or moved in
  // register_program_services has to be changed here too.
  EXPECT_EQ(names, (std::vector<std::string>{"os", "websocket", "process", "updater", "opener", "deep-link",
                                             "single-instance"}));
}

}  // namespace
}  // namespace velmora::bridge
