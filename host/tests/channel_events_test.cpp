#include <gtest/gtest.h>

#include "app/builtin_services.h"
#include "bridge/channel.h"
#include "bridge/events.h"
#include "bridge/page_scripts.h"
#include "bridge/resources.h"
#include "fakes.h"

namespace velmora::bridge {
namespace {

using velmora::testing::call;
using velmora::testing::RecordingPage;

TEST(Channels, ArgumentTextParsing) {
  EXPECT_EQ(parse_channel("__CHANNEL__:42"), 42u);
  EXPECT_EQ(parse_channel("__CHANNEL__:4294967295"), 4294967295u);
  for (const char* bad :
       {"__CHANNEL__:", "__CHANNEL__:-1", "__CHANNEL__:4294967296", "__CHANNEL__:12x", "CHANNEL:1", "42"}) {
    EXPECT_EQ(parse_channel(bad), std::nullopt) << bad;
  }
  auto channel = [](const json& args) { return ArgReader<ChannelId>::read(args, "connect", "onMessage"); };
  EXPECT_EQ(channel({{"onMessage", "nope"}}).error(),
            "invalid args `onMessage` for command `connect`: invalid value: string \"nope\", expected a string in the "
            "format \"__CHANNEL__:ID\"");
  EXPECT_EQ(channel({{"onMessage", "__CHANNEL__:9"}})->callback, 9u);
}

TEST(Channels, MessagesAreNumberedFromZeroPerChannel) {
  RecordingPage page;
  Channel first(11, page), second(22, page);
  first.send("a");
  second.send(json{{"type", "Text"}});
  first.send(nullptr);
  ASSERT_EQ(page.calls.size(), 3u);
  EXPECT_EQ(page.calls[0], std::make_pair(11u, json{{"message", "a"}, {"id", 0}}));
  EXPECT_EQ(page.calls[1], std::make_pair(22u, json{{"message", {{"type", "Text"}}}, {"id", 0}}));
  EXPECT_EQ(page.calls[2], std::make_pair(11u, json{{"message", nullptr}, {"id", 1}}));
}

// Bytes share the channel's numbering; the page script gets them as base64 text beside the
// message (a third more than the bytes), never as one JSON number per byte.
TEST(Channels, BytesCrossAsBase64BesideTheMessage) {
  RecordingPage page;
  Channel channel(11, page);
  channel.send("a");
  channel.send_bytes(json{{"type", "Binary"}, {"data", nullptr}}, std::string("\x00\xff\x10", 3));
  ASSERT_EQ(page.byte_messages, 1u);
  EXPECT_EQ(page.calls[1],
            std::make_pair(11u, json{{"message", {{"type", "Binary"}, {"data", {0, 255, 16}}}}, {"id", 1}}));

  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {std::string("\x00\xff\x10", 3), "AP8Q"},
      {"ab", "YWI="},
      {"abcd", "YWJjZA=="},
  };
  const json payload{{"message", {{"type", "Binary"}, {"data", nullptr}}}, {"id", 4}};
  for (const auto& [bytes, base64] : cases) {
    EXPECT_EQ(callback_script(7, payload, bytes), "window.__HOST_BRIDGE__&&window.__HOST_BRIDGE__.__runCallback(7," +
                                                      payload.dump() + ",\"" + base64 + "\")");
  }
  EXPECT_EQ(callback_script(7, json{{"id", 0}}),
            "window.__HOST_BRIDGE__&&window.__HOST_BRIDGE__.__runCallback(7,{\"id\":0})");

  // A megabyte of bytes makes a script of 4/3 megabyte; as numbers it would be about four.
  const std::string megabyte(1 << 20, '\xc8');
  EXPECT_LT(callback_script(7, payload, megabyte).size(), (1u << 20) * 4 / 3 + 200);
}

TEST(Events, ListenEmitUnlistenThroughTheCommands) {
  RecordingPage page;
  EventBus bus(page, "main");
  HandlerTable commands = bus.commands();
  const json any = {{"kind", "Any"}};
  const json id = call(commands["listen"], {{"event", "deep-link://new-url"}, {"target", any}, {"handler", 7}}).value();
  ASSERT_TRUE(
      call(commands["listen"],
           {{"event", "deep-link://new-url"}, {"target", {{"kind", "AnyLabel"}, {"label", "main"}}}, {"handler", 8}}));
  ASSERT_TRUE(
      call(commands["listen"],
           {{"event", "deep-link://new-url"}, {"target", {{"kind", "AnyLabel"}, {"label", "other"}}}, {"handler", 9}}));
  ASSERT_TRUE(call(commands["listen"], {{"event", "deep-link"}, {"target", any}, {"handler", 10}}));

  bus.emit("deep-link://new-url", json::array({"velm://auth"}));
  ASSERT_EQ(page.calls.size(), 2u);  // not the listener for another window, not another event
  EXPECT_EQ(page.calls[0].first, 7u);
  EXPECT_EQ(page.calls[0].second, (json{{"event", "deep-link://new-url"}, {"id", id}, {"payload", {"velm://auth"}}}));
  EXPECT_EQ(page.calls[1].first, 8u);

  EXPECT_TRUE(call(commands["unlisten"], {{"event", "deep-link://new-url"}, {"eventId", id}}).has_value());
  page.calls.clear();
  ASSERT_TRUE(call(commands["emit"], {{"event", "deep-link://new-url"}, {"payload", 1}}));
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(page.calls[0].first, 8u);

  page.calls.clear();
  ASSERT_TRUE(
      call(commands["emit_to"], {{"event", "deep-link"}, {"target", {{"kind", "AnyLabel"}, {"label", "other"}}}}));
  EXPECT_TRUE(page.calls.empty());
}

TEST(Events, BadArgumentsAreRefused) {
  RecordingPage page;
  EventBus bus(page, "main");
  HandlerTable commands = bus.commands();
  EXPECT_EQ(call(commands["listen"], {{"event", "bad name!"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}).error(),
            "invalid args `event` for command `listen`: Event name must include only alphanumeric characters, `-`, "
            "`/`, `:` and `_`.");
  EXPECT_EQ(call(commands["listen"], {{"event", "x"}, {"handler", 1}}).error(),
            "invalid args `target` for command `listen`: command listen missing required key target");
  EXPECT_EQ(call(commands["listen"], {{"event", "x"}, {"target", {{"kind", "Any"}}}}).error(),
            "invalid args `handler` for command `listen`: command listen missing required key handler");
  EXPECT_EQ(call(commands["unlisten"], {{"event", "x"}}).error(),
            "invalid args `eventId` for command `unlisten`: command unlisten missing required key eventId");
  EXPECT_EQ(bus.listener_count(), 0u);
}

TEST(Resources, CloseAndPreExitCleanUp) {
  struct Held : Resource {};
  ResourceTable table;
  const auto a = table.add(std::make_shared<Held>());
  const auto b = table.add(std::make_shared<Held>());
  EXPECT_NE(a, b);
  HandlerTable commands = table.commands();
  EXPECT_TRUE(call(commands["close"], {{"rid", a}}).has_value());
  EXPECT_EQ(call(commands["close"], {{"rid", a}}).error(), "resource id " + std::to_string(a) + " is invalid");
  EXPECT_EQ(table.get(a), nullptr);
  EXPECT_NE(table.get(b), nullptr);
  table.clear();
  EXPECT_EQ(table.size(), 0u);
}

// What a page held goes with it: its event listeners, its numbered resources and its channels.
// The page that replaces it starts with none of them and gets its own.
TEST(PageRelease, AnUnloadedPageTakesItsListenersResourcesAndChannels) {
  struct Held : Resource {};
  RecordingPage page;
  EventBus events(page, "main");
  ResourceTable resources;
  ServiceRegistry registry;
  app::register_builtin_services(
      registry, {events, resources, "main", [](std::string_view) { return nullptr; }, "0.5.3", "WebKitGTK 2.50.6"});
  const json any = {{"kind", "Any"}};
  ASSERT_TRUE(call(registry.find("event")->commands.at("listen"),
                   {{"event", "deep-link://new-url"}, {"target", any}, {"handler", 7}}));
  const auto rid = resources.add(std::make_shared<Held>());
  Channel old_channel(11, page);

  page.page = 1;
  registry.release_page();

  events.emit("deep-link://new-url", json::array());
  old_channel.send("late");
  EXPECT_TRUE(page.calls.empty());
  EXPECT_EQ(events.listener_count(), 0u);
  EXPECT_EQ(call(registry.find("resources")->commands.at("close"), {{"rid", rid}}).error(),
            "resource id " + std::to_string(rid) + " is invalid");

  // The new page's own listeners and channels are served.
  ASSERT_TRUE(call(registry.find("event")->commands.at("listen"),
                   {{"event", "deep-link://new-url"}, {"target", any}, {"handler", 8}}));
  Channel new_channel(12, page);
  events.emit("deep-link://new-url", json::array());
  new_channel.send("fresh");
  ASSERT_EQ(page.calls.size(), 2u);
  EXPECT_EQ(page.calls[0].first, 8u);
  EXPECT_EQ(page.calls[1], std::make_pair(12u, json{{"message", "fresh"}, {"id", 0}}));
}

}  // namespace
}  // namespace velmora::bridge
