// The WebSocket bridge against small servers inside the test binary: handshakes, frames in
// both directions, closes, failures and limits, plain and over TLS.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "fakes.h"
#include "main_queue.h"
#include "runtime/root_certificates.h"
#include "services/websocket/websocket_service.h"
#include "socket_test_server.h"

namespace velmora::services::websocket {
namespace {

using bridge::CommandResult;
using bridge::json;
using velmora::testing::MainQueue;
using velmora::testing::Received;
using velmora::testing::RecordingPage;
using velmora::testing::ServerConnection;
using velmora::testing::TestSocketServer;

constexpr std::uint32_t kChannel = 4242;

// What a server script saw, read by the test thread.
struct Seen {
  std::mutex mutex;
  std::vector<Received> frames;
  std::map<std::string, std::string> fields;
  std::string target;

  void add(Received r) {
    std::lock_guard guard(mutex);
    frames.push_back(std::move(r));
  }
  std::vector<Received> snapshot() {
    std::lock_guard guard(mutex);
    return frames;
  }
};

// A gate a server script waits at until the test opens it.
class Hold {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    released_cv_.wait(lock, [&] { return released_; });
  }
  void release() {
    std::lock_guard guard(mutex_);
    released_ = true;
    released_cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
};
// Opens the gate however the test ends, so that the server's session can be joined.
struct ReleaseOnExit {
  Hold& hold;
  ~ReleaseOnExit() { hold.release(); }
};

class WebSocketBridge : public ::testing::Test {
 protected:
  void TearDown() override { runtime.stop(); }

  std::shared_ptr<SocketHub> make_hub(std::string roots) {
    return std::make_shared<SocketHub>(runtime, page, main.poster(), std::move(roots));
  }

  CommandResult invoke(std::string_view command, const json& args, bridge::Service* on = nullptr) {
    std::optional<CommandResult> out;
    (on ? *on : service).commands.at(std::string(command))(args, [&](CommandResult r) { out = std::move(r); });
    EXPECT_TRUE(main.run_until([&] { return out.has_value(); })) << command << " never answered";
    return out.value_or(Failure{"no answer"});
  }

  CommandResult connect(const std::string& url, const json& config = nullptr, std::uint32_t channel = kChannel,
                        bridge::Service* on = nullptr) {
    return invoke("connect",
                  {{"url", url}, {"onMessage", "__CHANNEL__:" + std::to_string(channel)}, {"config", config}}, on);
  }

  std::uint32_t open(const std::string& url, const json& config = nullptr) {
    const CommandResult result = connect(url, config);
    EXPECT_TRUE(result.has_value()) << result.error();
    return result.has_value() ? result.value().get<std::uint32_t>() : 0;
  }

  CommandResult send(std::uint32_t id, const json& message) {
    return invoke("send", {{"id", id}, {"message", message}});
  }

  // The messages of a channel in the order the page received them; each carries the next index.
  std::vector<json> messages(std::uint32_t channel = kChannel) {
    std::vector<json> out;
    for (const auto& [callback, payload] : page.calls) {
      if (callback != channel) continue;
      EXPECT_EQ(payload.at("id"), out.size());
      out.push_back(payload.at("message"));
    }
    return out;
  }

  std::vector<json> wait_for_messages(std::size_t count, std::uint32_t channel = kChannel) {
    EXPECT_TRUE(main.run_until([&] { return messages(channel).size() >= count; }))
        << "only " << messages(channel).size() << " of " << count << " messages arrived";
    return messages(channel);
  }

  MainQueue main;
  RecordingPage page;
  runtime::AsyncRuntime runtime{2};
  std::shared_ptr<SocketHub> hub = make_hub(std::string(velmora::testing::test_root_pem()));
  bridge::Service service = websocket_service(hub);
};

// [name, value] pairs as the page sends them (a plain brace list would read as an object).
json pairs(std::initializer_list<std::pair<std::string, std::string>> list) {
  json out = json::array();
  for (const auto& [name, value] : list) out.push_back(json::array({name, value}));
  return out;
}

json text(std::string_view data) { return {{"type", "Text"}, {"data", data}}; }
json bytes(std::string_view type, std::vector<int> data) { return {{"type", type}, {"data", data}}; }

TEST_F(WebSocketBridge, HandshakeCarriesTheConfiguredHeadersAndTheAnswerComesBeforeTheFirstMessage) {
  Seen seen;
  TestSocketServer server([&](ServerConnection& c) {
    {
      std::lock_guard guard(seen.mutex);
      seen.fields = c.request_fields();
      seen.target = std::string(c.target());
    }
    c.accept();
    c.send_text("hello");
    seen.add(c.receive());
  });

  std::optional<std::size_t> messages_before_answer;
  std::optional<CommandResult> answer;
  const json config = {{"headers", pairs({{"authorization", "Bearer abc"}, {"X-Trace", "1"}, {"x-trace", "2"}})}};
  service.commands.at("connect")({{"url", server.url("127.0.0.1", "/socket?v=1")},
                                  {"onMessage", "__CHANNEL__:" + std::to_string(kChannel)},
                                  {"config", config}},
                                 [&](CommandResult r) {
                                   messages_before_answer = page.calls.size();
                                   answer = std::move(r);
                                 });
  ASSERT_TRUE(main.run_until([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->has_value()) << answer->error();
  EXPECT_EQ(messages_before_answer, 0u);

  EXPECT_EQ(wait_for_messages(1), std::vector<json>{text("hello")});
  std::lock_guard guard(seen.mutex);
  EXPECT_EQ(seen.target, "/socket?v=1");
  EXPECT_EQ(seen.fields["authorization"], "Bearer abc");
  EXPECT_EQ(seen.fields["x-trace"], "2");  // the later pair with the same name wins
  EXPECT_EQ(seen.fields["host"], "127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(seen.fields.count("user-agent"), 0u);
  EXPECT_TRUE(server.failures().empty());
}

TEST_F(WebSocketBridge, RefusedHandshakeFailsConnectAndStartsNoReader) {
  TestSocketServer server([](ServerConnection& c) { c.refuse(401); });
  EXPECT_EQ(connect(server.url()).error(), "HTTP error: 401 Unauthorized");
  main.drain();
  EXPECT_TRUE(messages().empty());
}

TEST_F(WebSocketBridge, ConnectFailuresHaveTheBridgeTexts) {
  // A port that was free a moment ago: nothing listens there.
  std::string closed_url;
  {
    TestSocketServer gone([](ServerConnection&) {});
    closed_url = gone.url();
  }
  const struct {
    std::string url;
    json config;
    std::string error;
  } cases[] = {
      {"http://127.0.0.1/", nullptr, "URL error: URL scheme not supported"},
      {"ws:///nohost", nullptr, "URL error: No host name in the URL"},
      {"not a url", nullptr, "URL error: "},
      {closed_url, nullptr, "IO error: Connection refused (os error 111)"},
      {closed_url, {{"headers", pairs({{"bad name", "x"}})}}, "invalid HTTP header name"},
      {closed_url, {{"headers", pairs({{"x-ok", "line\r\nbreak"}})}}, "failed to parse header value"},
      {closed_url,
       {{"maxFrameSize", "big"}},
       "invalid args `config` for command `connect`: invalid type: string \"big\", expected usize (in `maxFrameSize`)"},
      {closed_url,
       {{"writeBufferSize", 100}, {"maxWriteBufferSize", 100}},
       "invalid args `config` for command `connect`: maxWriteBufferSize (100) must exceed writeBufferSize (100)"},
  };
  for (const auto& c : cases) {
    const CommandResult result = connect(c.url, c.config);
    ASSERT_FALSE(result.has_value()) << c.url;
    EXPECT_EQ(result.error().substr(0, c.error.size()), c.error) << c.url << " " << c.config;
  }
}

TEST_F(WebSocketBridge, OddHandshakeAnswersFailConnect) {
  const std::pair<std::string, std::string> cases[] = {
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "HTTP error: 404 Not Found"},
      {"HTTP/1.1 abc\r\n\r\n", "HTTP format error: "},
      {"HTTP/1.1 101 Switching Protocols\r\nX-Padding: " + std::string(20000, 'a') + "\r\n\r\n",
       "Attack attempt detected"},
      {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
       "Sec-WebSocket-Accept: bm90IHRoZSByaWdodCBrZXk=\r\n\r\n",
       "WebSocket protocol error: "},
  };
  for (const auto& [answer, failure] : cases) {
    TestSocketServer server([&answer = answer](ServerConnection& c) {
      c.write_raw(answer);
      c.receive();
    });
    const CommandResult result = connect(server.url());
    ASSERT_FALSE(result.has_value()) << answer.substr(0, 40);
    EXPECT_EQ(result.error().substr(0, failure.size()), failure) << result.error();
  }
}

TEST_F(WebSocketBridge, FramesTravelBothWaysInOrder) {
  Seen seen;
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    c.send_text("hello");
    c.send_binary(std::string("\x01\x02\xff", 3));
    c.ping("p");
    for (int i = 0; i < 6; ++i) seen.add(c.receive());
  });
  const std::uint32_t id = open(server.url());

  EXPECT_EQ(wait_for_messages(3),
            (std::vector<json>{text("hello"), bytes("Binary", {1, 2, 255}), bytes("Ping", {112})}));

  for (const json& message :
       {text("hi"), bytes("Binary", {0, 1, 2}), bytes("Ping", {9}), bytes("Pong", {8}), text("end")}) {
    const CommandResult sent = send(id, message);
    EXPECT_TRUE(sent.has_value()) << message << ": " << sent.error();
  }
  ASSERT_TRUE(main.run_until([&] { return seen.snapshot().size() >= 6; }));
  const auto frames = seen.snapshot();
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& f : frames) got.emplace_back(f.kind, f.data);
  // First the automatic answer to the server's ping, then what the page sent.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"Pong", "p"},
                                                                   {"Text", "hi"},
                                                                   {"Binary", std::string("\0\1\2", 3)},
                                                                   {"Ping", "\x09"},
                                                                   {"Pong", "\x08"},
                                                                   {"Text", "end"}}));
  EXPECT_TRUE(server.failures().empty());
}

TEST_F(WebSocketBridge, ServerCloseRemovesTheConnectionBeforeThePageHearsOfIt) {
  TestSocketServer server([](ServerConnection& c) {
    c.accept();
    c.close(1000, "bye");
  });
  const std::uint32_t id = open(server.url());
  EXPECT_EQ(wait_for_messages(1).back(), (json{{"type", "Close"}, {"data", {{"code", 1000}, {"reason", "bye"}}}}));
  EXPECT_EQ(send(id, text("late")).error(), "connection not found for the given id: " + std::to_string(id));
}

// What arrives while the main thread is busy reaches the page in one delivery, complete and
// in order: a burst costs the page one call, not one call a frame.
TEST_F(WebSocketBridge, ABurstThatArrivesWhileTheMainThreadIsBusyIsOneDelivery) {
  constexpr int kTexts = 300;
  Hold go;
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    go.wait();  // until the test's main thread has stopped running tasks
    for (int i = 0; i < kTexts; ++i) c.send_text("m" + std::to_string(i));
    c.send_binary("\x05");
    c.close(1000, "done");
  });
  const ReleaseOnExit releaser{go};
  open(server.url());
  go.release();
  // The main thread runs nothing until the reader has met the close frame, which comes last.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (hub->open_count() != 0 && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(hub->open_count(), 0u);
  const auto received = wait_for_messages(kTexts + 2);
  // Every frame before the close in the first delivery (the close may follow on its own).
  ASSERT_FALSE(page.batches.empty());
  EXPECT_GE(page.batches[0], static_cast<std::size_t>(kTexts + 1));
  EXPECT_LE(page.batches.size(), 2u);
  ASSERT_EQ(received.size(), static_cast<std::size_t>(kTexts + 2));
  for (int i = 0; i < kTexts; ++i) EXPECT_EQ(received[i], text("m" + std::to_string(i)));
  EXPECT_EQ(received[kTexts], bytes("Binary", {5}));
  EXPECT_EQ(received[kTexts + 1], (json{{"type", "Close"}, {"data", {{"code", 1000}, {"reason", "done"}}}}));
}

TEST_F(WebSocketBridge, ClientCloseSendsCodeAndReasonAndTheAnswerRemovesTheEntry) {
  Seen seen;
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    seen.add(c.receive());
    c.receive();  // stays open until the client or the test ends it
  });
  const std::uint32_t id = open(server.url());
  const CommandResult closed =
      send(id, {{"type", "Close"}, {"data", {{"code", 1000}, {"reason", "Disconnected by client"}}}});
  EXPECT_TRUE(closed.has_value()) << closed.error();
  ASSERT_TRUE(main.run_until([&] { return !seen.snapshot().empty(); }));
  EXPECT_EQ(seen.snapshot()[0].kind, "Close");
  EXPECT_EQ(seen.snapshot()[0].data, "1000 Disconnected by client");
  // The server's answering close frame (this server repeats the code only) reaches the page
  // and ends the entry.
  EXPECT_EQ(wait_for_messages(1),
            std::vector<json>{(json{{"type", "Close"}, {"data", {{"code", 1000}, {"reason", ""}}}})});
  EXPECT_EQ(send(id, text("late")).error(), "connection not found for the given id: " + std::to_string(id));
}

TEST_F(WebSocketBridge, DroppedConnectionDeliversAnIoErrorAndKeepsTheId) {
  TestSocketServer server([](ServerConnection& c) {
    c.accept();
    c.drop();
  });
  const std::uint32_t id = open(server.url());
  const auto received = wait_for_messages(1);
  ASSERT_TRUE(received[0].is_string()) << received[0];
  EXPECT_EQ(received[0].get<std::string>().rfind("IO error: ", 0), 0u) << received[0];
  // Still in the table: the failure is about the closed connection, not an unknown id.
  EXPECT_EQ(send(id, text("late")).error(), "Trying to work with closed connection");
}

TEST_F(WebSocketBridge, SendRightAfterConnectFindsTheConnection) {
  Seen seen;
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    seen.add(c.receive());
    c.receive();  // stays open until the client or the test ends it
  });
  constexpr int kConnections = 6;
  int sent_ok = 0;
  for (int i = 0; i < kConnections; ++i) {
    std::optional<CommandResult> sent;
    service.commands.at("connect")(
        {{"url", server.url()}, {"onMessage", "__CHANNEL__:" + std::to_string(100 + i)}, {"config", nullptr}},
        [&](CommandResult r) {
          ASSERT_TRUE(r.has_value()) << r.error();
          // The very next thing the page does with the id.
          service.commands.at("send")({{"id", r.value()}, {"message", text("first")}},
                                      [&](CommandResult s) { sent = std::move(s); });
        });
    ASSERT_TRUE(main.run_until([&] { return sent.has_value(); }));
    EXPECT_TRUE(sent->has_value()) << sent->error();
    sent_ok += sent->has_value();
  }
  ASSERT_TRUE(main.run_until([&] { return seen.snapshot().size() == kConnections; }));
  for (const auto& frame : seen.snapshot()) EXPECT_EQ(frame.data, "first");
  EXPECT_EQ(sent_ok, kConnections);
}

TEST_F(WebSocketBridge, IncomingFramesAboveTheLimitsAreRefused) {
  using velmora::testing::frame_header;
  const struct {
    const char* name;
    json config;
    std::string raw;               // what the server writes after the handshake
    std::size_t delivered_before;  // whole messages the page gets before the failure
    std::string failure;
  } cases[] = {
      {"default frame limit", nullptr, frame_header(true, 2, 16 * 1024 * 1024 + 1) + "xx", 0,
       "Space limit exceeded: Message too long: 16777217 > 16777216"},
      {"configured frame limit",
       {{"maxFrameSize", 100}},
       frame_header(true, 2, 100) + std::string(100, 'a') + frame_header(true, 2, 101) + "b",
       1,
       "Space limit exceeded: Message too long: 101 > 100"},
      {"configured message limit over two frames",
       {{"maxMessageSize", 10}},
       frame_header(false, 1, 6) + "abcdef" + frame_header(true, 0, 6) + "ghijkl",
       0,
       "Space limit exceeded: Message too long: 12 > 10"},
      {"default message limit",
       {{"maxFrameSize", 128 * 1024 * 1024}},
       frame_header(true, 2, 64 * 1024 * 1024 + 1) + "x",
       0,
       "Space limit exceeded: Message too long: 67108865 > 67108864"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::uint32_t channel = 500 + static_cast<std::uint32_t>(i);
    TestSocketServer server([&](ServerConnection& s) {
      s.accept();
      s.write_raw(c.raw);
      s.receive();  // until the client goes away
    });
    ASSERT_TRUE(connect(server.url(), c.config, channel).has_value()) << c.name;
    const auto received = wait_for_messages(c.delivered_before + 1, channel);
    ASSERT_EQ(received.size(), c.delivered_before + 1) << c.name;
    EXPECT_EQ(received.back(), c.failure) << c.name;
  }
}

TEST_F(WebSocketBridge, ProtocolFaultsOfTheServerBecomeFailureTexts) {
  using velmora::testing::frame_header;
  const struct {
    const char* name;
    std::string raw;
    std::string failure;
  } cases[] = {
      {"text that is not UTF-8", frame_header(true, 1, 2) + "\xff\xfe", "UTF-8 encoding error"},
      {"reserved opcode", frame_header(true, 3, 0), "WebSocket protocol error: "},
      {"masked frame from a server", std::string("\x81\x81\x01\x02\x03\x04", 6) + "a", "WebSocket protocol error: "},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::uint32_t channel = 600 + static_cast<std::uint32_t>(i);
    TestSocketServer server([&](ServerConnection& s) {
      s.accept();
      s.write_raw(c.raw);
      s.receive();
    });
    ASSERT_TRUE(connect(server.url(), nullptr, channel).has_value()) << c.name;
    const auto received = wait_for_messages(1, channel);
    ASSERT_TRUE(received[0].is_string()) << c.name << ": " << received[0];
    EXPECT_EQ(received[0].get<std::string>().substr(0, c.failure.size()), c.failure) << c.name << ": " << received[0];
  }
}

TEST_F(WebSocketBridge, OutgoingFramesLargerThanTheWriteBufferAreRefused) {
  Seen seen;
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    seen.add(c.receive());
    c.receive();  // stays open until the client or the test ends it
  });
  const std::uint32_t id = open(server.url(), {{"writeBufferSize", 16}, {"maxWriteBufferSize", 64}});
  EXPECT_EQ(send(id, text(std::string(100, 'x'))).error(), "Write buffer is full");
  EXPECT_EQ(send(id, bytes("Ping", std::vector<int>(126, 1))).error(),
            "WebSocket protocol error: Control frame too big (payload must be 125 bytes or less)");
  EXPECT_TRUE(send(id, text("fits")).has_value());
  ASSERT_TRUE(main.run_until([&] { return !seen.snapshot().empty(); }));
  EXPECT_EQ(seen.snapshot()[0].data, "fits");
}

TEST_F(WebSocketBridge, TlsTrustsExactlyTheRootsItWasGiven) {
  TestSocketServer server(
      [](ServerConnection& c) {
        c.accept();
        c.send_text("secure hello");
        c.receive();
      },
      velmora::testing::test_server_identity());
  const std::string url = server.url("localhost");

  ASSERT_TRUE(connect(url).has_value());
  EXPECT_EQ(wait_for_messages(1)[0], text("secure hello"));

  // The program's compiled-in Mozilla roots do not know the test root.
  auto production = make_hub(std::string(runtime::compiled_root_certificates()));
  bridge::Service production_service = websocket_service(production);
  const CommandResult untrusted = connect(url, nullptr, 2, &production_service);
  EXPECT_EQ(untrusted.error().rfind("TLS error: ", 0), 0u) << untrusted.error();
  EXPECT_NE(untrusted.error().find("unable to get local issuer certificate"), std::string::npos) << untrusted.error();

  // The certificate names "localhost", not the address.
  const CommandResult wrong_name = connect(server.url("127.0.0.1"), nullptr, 3);
  EXPECT_EQ(wrong_name.error().rfind("TLS error: ", 0), 0u) << wrong_name.error();
  EXPECT_NE(wrong_name.error().find("mismatch"), std::string::npos) << wrong_name.error();
}

// Keeps a server's script waiting (a server that stopped reading, or never answers) until
// the test releases it, at the latest when the releaser goes.
TEST_F(WebSocketBridge, AStalledServerHoldsUpOnlyItsOwnConnection) {
  Hold hold;
  TestSocketServer stalled([&](ServerConnection& c) {
    c.accept();
    hold.wait();  // reads nothing more
  });
  Seen seen;
  TestSocketServer echo([&](ServerConnection& c) {
    c.accept();
    for (Received r = c.receive(); r.kind == "Text"; r = c.receive()) seen.add(r);
  });
  const ReleaseOnExit releaser{hold};
  HubLimits limits;
  // Long enough for the steps below to finish first even in a sanitized, unoptimised build.
  limits.link.write = std::chrono::milliseconds(5000);
  auto quick = std::make_shared<SocketHub>(runtime, page, main.poster(), "", limits);
  bridge::Service on = websocket_service(quick);

  const std::uint32_t stalled_id = connect(stalled.url(), nullptr, 1, &on).value().get<std::uint32_t>();
  const std::uint32_t bounded_id =
      connect(stalled.url(), {{"maxWriteBufferSize", 40 << 20}}, 2, &on).value().get<std::uint32_t>();
  const std::uint32_t echo_id = connect(echo.url(), nullptr, 3, &on).value().get<std::uint32_t>();

  // More than the loopback buffers take: the first frame of each stays unwritten.
  const json big = text(std::string(16 << 20, 'x'));
  std::vector<CommandResult> stalled_sends, bounded_sends;
  for (int i = 0; i < 3; ++i) {
    on.commands.at("send")({{"id", stalled_id}, {"message", big}},
                           [&](CommandResult r) { stalled_sends.push_back(std::move(r)); });
    on.commands.at("send")({{"id", bounded_id}, {"message", big}},
                           [&](CommandResult r) { bounded_sends.push_back(std::move(r)); });
  }
  // The third 16 MiB frame does not fit the 40 MiB that may wait: refused alone, at once.
  ASSERT_TRUE(main.run_until([&] { return bounded_sends.size() == 1; }));
  EXPECT_EQ(bounded_sends[0].error(), "Write buffer is full");

  // Meanwhile the other connection sends, and a new one opens, without waiting for them.
  EXPECT_TRUE(invoke("send", {{"id", echo_id}, {"message", text("still here")}}, &on).has_value());
  ASSERT_TRUE(main.run_until([&] { return seen.snapshot().size() == 1; }));
  EXPECT_EQ(seen.snapshot()[0].data, "still here");
  EXPECT_TRUE(connect(echo.url(), nullptr, 4, &on).has_value());
  EXPECT_TRUE(stalled_sends.empty());

  // The write bound fails the stalled connections, each alone, with the same text for every
  // send that waited and for the page's channel.
  ASSERT_TRUE(main.run_until([&] { return stalled_sends.size() == 3 && bounded_sends.size() == 3; }));
  for (const auto& sent : stalled_sends) EXPECT_EQ(sent.error(), kWriteTimedOut);
  EXPECT_EQ(bounded_sends[1].error(), kWriteTimedOut);
  EXPECT_EQ(bounded_sends[2].error(), kWriteTimedOut);
  EXPECT_EQ(wait_for_messages(1, 1), std::vector<json>{json(kWriteTimedOut)});
  EXPECT_EQ(invoke("send", {{"id", stalled_id}, {"message", text("late")}}, &on).error(),
            "Trying to work with closed connection");
  EXPECT_TRUE(invoke("send", {{"id", echo_id}, {"message", text("after")}}, &on).has_value());
}

TEST_F(WebSocketBridge, OpenConnectionsAreCappedAndFailedOnesAreLetGo) {
  TestSocketServer server([](ServerConnection& c) {
    c.accept();
    if (c.receive().data == "drop") c.drop();
    c.receive();  // stays open until the client or the test ends it
  });
  HubLimits limits;
  limits.open_connections = 2;
  limits.failed_connections = 1;
  auto capped = std::make_shared<SocketHub>(runtime, page, main.poster(), "", limits);
  bridge::Service on = websocket_service(capped);

  const auto first = connect(server.url(), nullptr, 1, &on).value().get<std::uint32_t>();
  const auto second = connect(server.url(), nullptr, 2, &on).value().get<std::uint32_t>();
  EXPECT_EQ(connect(server.url(), nullptr, 3, &on).error(), too_many_connections(2));
  EXPECT_EQ(capped->open_count(), 2u);

  // The server drops the connection as soon as it reads "drop": whether that send is answered
  // before the connection fails is a race, so its answer is not looked at.
  const auto drop = [&](std::uint32_t id) {
    on.commands.at("send")({{"id", id}, {"message", text("drop")}}, [](CommandResult) {});
  };

  // A connection that fails no longer counts, and no longer holds its socket; its id still
  // answers as the closed connection it is.
  drop(second);
  ASSERT_EQ(wait_for_messages(1, 2)[0].get<std::string>().rfind("IO error: ", 0), 0u);
  ASSERT_TRUE(main.run_until([&] { return capped->open_count() == 1; }));
  EXPECT_EQ(invoke("send", {{"id", second}, {"message", text("late")}}, &on).error(),
            "Trying to work with closed connection");
  const auto third = connect(server.url(), nullptr, 3, &on).value().get<std::uint32_t>();

  // Failed ids are remembered up to the bound; the oldest is then an unknown id.
  drop(third);
  ASSERT_EQ(wait_for_messages(1, 3)[0].get<std::string>().rfind("IO error: ", 0), 0u);
  ASSERT_TRUE(main.run_until([&] { return capped->open_count() == 1; }));
  EXPECT_EQ(invoke("send", {{"id", third}, {"message", text("late")}}, &on).error(),
            "Trying to work with closed connection");
  EXPECT_EQ(invoke("send", {{"id", second}, {"message", text("late")}}, &on).error(),
            "connection not found for the given id: " + std::to_string(second));
  EXPECT_TRUE(invoke("send", {{"id", first}, {"message", text("still open")}}, &on).has_value());
}

// What a page got of a flood, without keeping the bytes: each message's index, kind, size and
// the number its bytes begin with, and the bytes of each delivery. While `holding`, it takes
// no delivery: each stays under way until the test runs its entry of `held`.
struct FloodPage : bridge::PageSink {
  struct Got {
    std::uint64_t id;
    json message;  // a text or close as it is; bytes as their kind alone
    std::size_t size;
    std::uint32_t number;
  };
  std::vector<Got> got;
  std::vector<std::size_t> batch_bytes;
  bool holding = true;
  std::vector<std::function<void()>> held;

  void run_callback(std::uint32_t, const json&) override {}
  void run_callback_batch(std::uint32_t, const std::vector<bridge::PagePayload>& batch,
                          std::function<void()> delivered) override {
    std::size_t bytes = 0;
    for (const auto& [payload, data] : batch) {
      std::uint32_t number = 0;
      if (data && data->size() >= sizeof number) std::memcpy(&number, data->data(), sizeof number);
      got.push_back({payload.at("id").get<std::uint64_t>(),
                     data ? json(payload.at("message").at("type")) : payload.at("message"), data ? data->size() : 0,
                     number});
      bytes += data ? data->size() : 0;
    }
    batch_bytes.push_back(bytes);
    if (!holding) return delivered();
    held.push_back(std::move(delivered));
  }
};

// A page that takes none of its deliveries: once its channel holds the bound, the connection
// reads nothing more and the server's data waits in the network (the server cannot finish),
// not in the host. Once the page takes them, every frame arrives, in order, in deliveries
// within their own bound.
TEST_F(WebSocketBridge, AFloodIntoAPageThatTakesNothingStaysWithinTheBoundAndLosesNothing) {
  constexpr std::size_t kFrame = 256 << 10;
  constexpr std::uint32_t kFrames = 256;  // 64 MiB: more than the loopback buffers hold
  std::atomic<std::uint32_t> written{0};
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    std::string frame(kFrame, '\x5a');
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      std::memcpy(frame.data(), &i, sizeof i);
      c.send_binary(frame);
      ++written;
    }
    c.send_text("end");
    c.close(1000, "done");
  });
  FloodPage flooded;
  HubLimits limits;
  limits.outbox = {.waiting_bytes = 2u << 20, .batch_bytes = 1u << 20};
  auto hub_of_flood = std::make_shared<SocketHub>(runtime, flooded, main.poster(), "", limits);
  bridge::Service on = websocket_service(hub_of_flood);
  ASSERT_TRUE(connect(server.url(), nullptr, 1, &on).has_value());

  // The first delivery stays with the page; the channel fills up behind it.
  ASSERT_TRUE(main.run_until([&] { return !flooded.got.empty(); }));
  ASSERT_TRUE(main.run_until([&] { return hub_of_flood->waiting_for_page() > limits.outbox.waiting_bytes; }));
  // Long enough for an unchecked reader to take in the loopback buffers many times over.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  main.drain();
  const std::size_t one_frame = kFrame + 64;
  EXPECT_LE(hub_of_flood->waiting_for_page(), limits.outbox.waiting_bytes + one_frame);
  EXPECT_LT(written.load(), kFrames) << "the server could send everything: the host read on";
  EXPECT_EQ(flooded.held.size(), 1u);

  flooded.holding = false;
  flooded.held[0]();
  ASSERT_TRUE(main.run_until([&] { return flooded.got.size() == kFrames + 2; }))
      << flooded.got.size() << " of " << kFrames + 2;
  for (std::uint32_t i = 0; i < kFrames; ++i) {
    const auto& got = flooded.got[i];
    ASSERT_EQ(got.id, i);
    ASSERT_EQ(got.message, "Binary") << i;
    ASSERT_EQ(got.size, kFrame) << i;
    ASSERT_EQ(got.number, i);
  }
  EXPECT_EQ(flooded.got[kFrames].message, text("end"));
  EXPECT_EQ(flooded.got[kFrames + 1].message,
            (json{{"type", "Close"}, {"data", {{"code", 1000}, {"reason", "done"}}}}));
  for (const std::size_t bytes : flooded.batch_bytes) EXPECT_LE(bytes, limits.outbox.batch_bytes);
  EXPECT_TRUE(server.failures().empty());
}

// When the page unloads, its connections end as a browser ends a page's own: with the close
// code "going away". One still opening then ends as soon as it opens, and the ids are forgotten.
TEST_F(WebSocketBridge, AnUnloadedPagesConnectionsEndGoingAway) {
  Seen seen;
  Hold late_accept;
  TestSocketServer server([&](ServerConnection& c) {
    if (c.target() == "/late") late_accept.wait();
    c.accept();
    seen.add(c.receive());
  });
  const ReleaseOnExit releaser{late_accept};

  const std::uint32_t open_id = open(server.url());
  std::optional<CommandResult> late;
  service.commands.at("connect")(
      {{"url", server.url("127.0.0.1", "/late")}, {"onMessage", "__CHANNEL__:7"}, {"config", nullptr}},
      [&](CommandResult r) { late = std::move(r); });
  EXPECT_EQ(hub->open_count(), 2u);

  page.page = 1;
  hub->release_page();
  EXPECT_EQ(hub->open_count(), 0u);
  late_accept.release();

  ASSERT_TRUE(main.run_until([&] { return late.has_value() && seen.snapshot().size() == 2; }));
  for (const auto& frame : seen.snapshot()) {
    EXPECT_EQ(frame.kind, "Close");
    EXPECT_EQ(frame.data, "1001 ");
  }
  EXPECT_EQ(late->error(), "the page that opened the connection has unloaded");
  EXPECT_EQ(send(open_id, text("late")).error(), "connection not found for the given id: " + std::to_string(open_id));
  EXPECT_EQ(hub->open_count(), 0u);
}

TEST_F(WebSocketBridge, AServerThatNeverAnswersTheHandshakeFailsAtTheLimit) {
  Hold hold;
  TestSocketServer silent([&](ServerConnection&) { hold.wait(); });
  const ReleaseOnExit releaser{hold};
  HubLimits limits;
  limits.link.handshake = std::chrono::milliseconds(800);
  auto quick = std::make_shared<SocketHub>(runtime, page, main.poster(), "", limits);
  bridge::Service on = websocket_service(quick);

  const auto started = std::chrono::steady_clock::now();
  const CommandResult result = connect(silent.url(), nullptr, 1, &on);
  const auto waited = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "IO error: The socket was closed due to a timeout");
  // One bound for the whole opening, not one per step.
  EXPECT_GE(waited, std::chrono::milliseconds(800));
  EXPECT_LT(waited, std::chrono::milliseconds(1600));
  EXPECT_EQ(quick->open_count(), 0u);
}

TEST_F(WebSocketBridge, BinaryFramesReachThePageAsBytesNotNumbers) {
  std::string payload(1 << 20, '\0');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  TestSocketServer server([&](ServerConnection& c) {
    c.accept();
    c.send_binary(payload);
    c.ping("\x01\xfe");
    c.send_text("end");
    c.receive();
  });
  open(server.url());
  const auto received = wait_for_messages(3);
  EXPECT_EQ(page.byte_messages, 2u);  // the binary frame and the ping
  ASSERT_EQ(received[0].at("type"), "Binary");
  const auto& data = received[0].at("data");
  ASSERT_EQ(data.size(), payload.size());
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{255}, payload.size() - 1}) {
    EXPECT_EQ(data[i], static_cast<unsigned char>(payload[i])) << i;
  }
  EXPECT_EQ(received[1], bytes("Ping", {1, 254}));
  EXPECT_EQ(received[2], text("end"));
}

}  // namespace
}  // namespace velmora::services::websocket
