#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// Bytes share the channel's numbering; a web view gets them as base64 text beside the
// message (a third more than the bytes), never as one JSON number per byte.
TEST(Channels, BytesCrossAsBase64BesideTheMessage) {
  RecordingPage page;
  Channel channel(11, page);
  channel.send("a");
  channel.send_all({{json{{"type", "Binary"}, {"data", nullptr}}, std::string("\x00\xff\x10", 3)}});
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
  const auto crossing = [&](const std::string& bytes) {
    const PageCall call = batch_call(7, {{payload, bytes}});
    EXPECT_EQ(call.callback, 7u);
    return json::parse(call.texts.at(0).second).at(0);
  };
  for (const auto& [bytes, base64] : cases) EXPECT_EQ(crossing(bytes), json::array({payload, base64}));
  // A megabyte of bytes crosses as 4/3 megabyte; as numbers it would be about four.
  const std::string megabyte(1 << 20, '\xc8');
  EXPECT_EQ(crossing(megabyte).at(1).get<std::string>().size(), ((1u << 20) + 2) / 3 * 4);
}

// An answer reaches the page as a value, never as script text: a text that the engine can
// take as it is crosses as it is (a big document is neither escaped nor parsed), anything
// else as JSON text. Each kind names its own argument, so the two can never be confused.
TEST(PageCalls, TextsCrossAsTheyAreAndOtherValuesAsJson) {
  const std::string document = "{\"name\": \"Ванпанчмен 😀\", \"quote\": \"\\\"</script>\u2028\"}";
  struct Case {
    const char* what;
    json payload;
    const char* argument;
    std::string text;
  } cases[] = {
      {"a document", document, "text", document},
      {"an empty text", "", "text", ""},
      {"a text with NUL", std::string("a\0b", 3), "json", "\"a\\u0000b\""},
      {"a text that is not UTF-8", std::string("a\xffz"), "json", "\"a\xef\xbf\xbdz\""},
      {"null", nullptr, "json", "null"},
      {"a number", 42, "json", "42"},
      {"an object", json{{"id", 3}, {"message", "Привет"}}, "json", "{\"id\":3,\"message\":\"Привет\"}"},
  };
  for (const auto& c : cases) {
    const PageCall call = callback_call(9, c.payload);
    EXPECT_EQ(call.callback, 9u) << c.what;
    ASSERT_EQ(call.texts.size(), 1u) << c.what;
    EXPECT_STREQ(call.texts[0].first, c.argument) << c.what;
    EXPECT_EQ(call.texts[0].second, c.text) << c.what;
    EXPECT_NE(call.body.find(c.argument), std::string_view::npos) << c.what;
  }
  EXPECT_NE(callback_call(9, "x").body, callback_call(9, 1).body);
}

TEST(PageCalls, ABatchIsOneCallWithEveryPayloadInOrder) {
  const std::vector<PagePayload> batch = {
      {json{{"message", "first"}, {"id", 0}}, std::nullopt},
      {json{{"message", {{"type", "Binary"}, {"data", nullptr}}}, {"id", 1}}, std::string("ab")},
      {json{{"message", "Привет"}, {"id", 2}}, std::nullopt},
  };
  const PageCall call = batch_call(5, batch);
  EXPECT_EQ(call.callback, 5u);
  ASSERT_EQ(call.texts.size(), 1u);
  EXPECT_EQ(json::parse(call.texts[0].second), json::parse(R"([[{"message":"first","id":0}],
      [{"message":{"type":"Binary","data":null},"id":1},"YWI="], [{"message":"Привет","id":2}]])"));
  EXPECT_EQ(json::parse(batch_call(5, {}).texts[0].second), json::array());
}

// Stands in for the main thread: what is posted waits until the test runs it.
struct Posted {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  std::size_t count = 0;  // posted so far

  ChannelOutbox::PostToMain poster() {
    return [this](std::function<void()> task) {
      std::lock_guard guard(mutex);
      tasks.push_back(std::move(task));
      ++count;
    };
  }
  // Runs tasks, and the tasks they post, until none is left.
  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::lock_guard guard(mutex);
        if (tasks.empty()) return;
        task = std::move(tasks.front());
        tasks.pop_front();
      }
      task();
    }
  }
};

ChannelMessage text_of(std::size_t length, char fill = 'x') { return {json(std::string(length, fill)), std::nullopt}; }

// Messages pushed from another thread while the main thread is busy reach the page in one
// delivery, numbered in the order pushed; the next push after a delivery asks for another,
// and pushes during a delivery wake nobody: its end takes them.
TEST(Channels, AnOutboxDeliversWhatWaitedInOneGoAndInOrder) {
  RecordingPage page;
  Posted main;
  auto outbox = std::make_shared<ChannelOutbox>(std::make_shared<Channel>(3, page), main.poster());
  std::thread reader([&] {
    for (int i = 0; i < 500; ++i) outbox->push({json("m" + std::to_string(i)), std::nullopt});
    outbox->push({json{{"type", "Binary"}, {"data", nullptr}}, std::string("\x07")});
  });
  reader.join();
  EXPECT_EQ(main.count, 1u) << "one wake-up for the whole burst";
  main.run();
  ASSERT_EQ(page.batches, std::vector<std::size_t>{501});
  ASSERT_EQ(page.calls.size(), 501u);
  for (std::size_t i = 0; i < 500; ++i) {
    EXPECT_EQ(page.calls[i], std::make_pair(3u, json{{"message", "m" + std::to_string(i)}, {"id", i}}));
  }
  EXPECT_EQ(page.calls[500].second, (json{{"message", {{"type", "Binary"}, {"data", {7}}}}, {"id", 500}}));

  outbox->push({json("late"), std::nullopt});
  main.run();
  EXPECT_EQ(page.batches, (std::vector<std::size_t>{501, 1}));
  EXPECT_EQ(page.calls.back(), std::make_pair(3u, json{{"message", "late"}, {"id", 501}}));

  // While a delivery is under way in the page, what arrives waits and then follows in one.
  page.hold_deliveries = true;
  outbox->push({json("a"), std::nullopt});
  main.run();
  const std::size_t posted = main.count;
  outbox->push({json("b"), std::nullopt});
  outbox->push({json("c"), std::nullopt});
  EXPECT_EQ(main.count, posted) << "the page still has \"a\"; its end takes \"b\" and \"c\"";
  EXPECT_EQ(page.batches, (std::vector<std::size_t>{501, 1, 1}));
  ASSERT_EQ(page.held.size(), 1u);
  page.held[0]();
  main.run();
  EXPECT_EQ(page.batches, (std::vector<std::size_t>{501, 1, 1, 2}));
  EXPECT_EQ(page.calls.back(), std::make_pair(3u, json{{"message", "c"}, {"id", 504}}));
}

// A page that does not take its deliveries holds up the producer at the bound, not the host's
// memory: push() answers false once more waits than the bound allows, and `on_room` runs when
// the page has taken enough. Each delivery stays within its own bound (a bigger message goes
// alone), and once the page takes them all, nothing is missing and nothing is out of order.
TEST(Channels, AFullOutboxStopsItsProducerUntilThePageTakesSomeAndLosesNothing) {
  RecordingPage page;
  page.hold_deliveries = true;
  Posted main;
  // A 100-character text weighs 132 bytes with its envelope: 7 fit under 1000, the 8th does not.
  auto outbox = std::make_shared<ChannelOutbox>(std::make_shared<Channel>(3, page), main.poster(),
                                                OutboxLimits{.waiting_bytes = 1000, .batch_bytes = 300});
  int resumed = 0;
  outbox->on_room([&] { ++resumed; });
  for (char c = 'a'; c < 'h'; ++c) EXPECT_TRUE(outbox->push(text_of(100, c))) << c;
  EXPECT_FALSE(outbox->push(text_of(100, 'h')));
  EXPECT_EQ(outbox->waiting_bytes(), 8u * 132);

  // The page holds the first delivery: two messages, as many as fit in 300 bytes.
  main.run();
  EXPECT_EQ(page.batches, std::vector<std::size_t>{2});
  EXPECT_EQ(outbox->waiting_bytes(), 8u * 132) << "a delivery under way still counts";
  EXPECT_EQ(resumed, 0);
  ASSERT_EQ(page.held.size(), 1u);
  page.held[0]();
  EXPECT_EQ(resumed, 1) << "back under the bound";
  EXPECT_EQ(outbox->waiting_bytes(), 6u * 132);

  // A message bigger than a delivery goes alone; it, too, stops the producer.
  EXPECT_FALSE(outbox->push(text_of(900, 'i')));
  EXPECT_FALSE(outbox->push(text_of(1, 'j'))) << "still above the bound; queued all the same";
  page.hold_deliveries = false;
  main.run();
  EXPECT_EQ(page.held.size(), 1u);
  page.held.clear();
  EXPECT_EQ(page.batches, (std::vector<std::size_t>{2, 2, 2, 2, 1, 1}));
  EXPECT_EQ(resumed, 2);
  EXPECT_EQ(outbox->waiting_bytes(), 0u);
  ASSERT_EQ(page.calls.size(), 10u);
  const std::string firsts = "abcdefghij";
  for (std::size_t i = 0; i < page.calls.size(); ++i) {
    EXPECT_EQ(page.calls[i].second.at("id"), i);
    EXPECT_EQ(page.calls[i].second.at("message").get<std::string>()[0], firsts[i]);
  }
}

// A page that ends each delivery at once, inside the call (one that is not ours, or gone),
// does not make the outbox recurse: each next delivery is a task of its own on the main thread.
TEST(Channels, AnOutboxPostsEachNextDeliveryInsteadOfRunningItInsideTheLast) {
  struct AtOncePage : PageSink {
    int depth = 0;
    int deepest = 0;
    std::size_t batches = 0;
    void run_callback(std::uint32_t, const json&) override {}
    void run_callback_batch(std::uint32_t, const std::vector<PagePayload>&, std::function<void()> delivered) override {
      ++batches;
      deepest = std::max(deepest, ++depth);
      delivered();
      --depth;
    }
  } page;
  Posted main;
  auto outbox = std::make_shared<ChannelOutbox>(std::make_shared<Channel>(3, page), main.poster(),
                                                OutboxLimits{.waiting_bytes = 1u << 20, .batch_bytes = 1});
  for (int i = 0; i < 2000; ++i) outbox->push(text_of(10));
  main.run();
  EXPECT_EQ(page.batches, 2000u);
  EXPECT_EQ(page.deepest, 1);
  EXPECT_EQ(outbox->waiting_bytes(), 0u);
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
TEST(PageRelease, AnUnloadedPageTakesItsListenersResourcesChannelsAndMediaControls) {
  struct Held : Resource {};
  // The desktop's player, as the page's reports leave it.
  struct Player : platform::MediaControls {
    void show(const platform::NowPlaying& now) override { shown = now.title; }
    void hide() override { shown.reset(); }
    std::optional<std::string> shown;
  } player;
  RecordingPage page;
  EventBus events(page, "main");
  ResourceTable resources;
  ServiceRegistry registry;
  app::register_builtin_services(registry, {events, resources, "main", [](std::string_view) { return nullptr; },
                                            "0.5.3", "WebKitGTK 2.50.6", [&player] { return &player; }});
  const json any = {{"kind", "Any"}};
  ASSERT_TRUE(call(registry.find("event")->commands.at("listen"),
                   {{"event", "deep-link://new-url"}, {"target", any}, {"handler", 7}}));
  const auto& update = registry.find("media-controls")->commands.at("update");
  ASSERT_TRUE(call(update, {{"state", {{"title", "Пятый тайтл"}, {"playing", true}}}}));
  EXPECT_EQ(player.shown, "Пятый тайтл");
  EXPECT_EQ(call(update, {{"state", {{"title", 5}, {"playing", true}}}}).error(),
            "invalid args `state` for command `update`: title: invalid type: integer `5`, expected a string");
  EXPECT_FALSE(call(update, {{"state", {{"title", "x"}}}})) << "`playing` is required";
  const auto rid = resources.add(std::make_shared<Held>());
  Channel old_channel(11, page);

  page.page = 1;
  registry.release_page();

  events.emit("deep-link://new-url", json::array());
  old_channel.send("late");
  bool batch_done = false;
  old_channel.send_all({{"late", std::nullopt}, {"bytes", std::string("\x01")}}, [&] { batch_done = true; });
  EXPECT_TRUE(page.calls.empty());
  EXPECT_TRUE(batch_done) << "a batch for a gone page still counts as delivered, so its outbox goes on";
  EXPECT_EQ(events.listener_count(), 0u);
  EXPECT_EQ(player.shown, std::nullopt) << "the player goes with its page";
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
