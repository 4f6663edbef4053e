// The WebSocket bridge's pure parts: options, messages, URLs, incoming limits, failure texts.
#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/websocket/error.hpp>

#include "services/websocket/frame_limits.h"
#include "services/websocket/socket_errors.h"
#include "services/websocket/socket_message.h"
#include "services/websocket/socket_options.h"
#include "services/websocket/socket_url.h"

namespace velmora::services::websocket {
namespace {

using bridge::json;

// [name, value] pairs as the page sends them (a plain brace list would read as an object).
json pairs(std::initializer_list<std::pair<std::string, std::string>> list) {
  // Starting from an explicit array keeps an empty list as `[]`; a default-constructed json would
  // be null.
  json out = json::array();
  // The inner json::array call is needed for the same reason as the helper itself: a two-element
  // brace list whose first element is a string can be taken for a key and its value.
  for (const auto& [name, value] : list) out.push_back(json::array({name, value}));
  return out;
}

// Folds both outcomes into one string so that a table row can hold the expected result. A config
// that passes gives the marker "accepted", which differs from every refusal text expected below.
std::string refusal_of_config(const json& config) {
  auto options = bridge::ArgReader<SocketOptions>::read({{"config", config}}, "connect", "config");
  return options ? std::string("accepted") : options.error();
}

TEST(SocketOptions, AbsentOrNullConfigGivesEveryDefault) {
  // Three ways of saying nothing: the `config` key is missing, it is null, or it is an empty
  // object. All must end in the same options.
  for (const json& args : {json::object(), json{{"config", nullptr}}, json{{"config", json::object()}}}) {
    auto options = bridge::ArgReader<SocketOptions>::read(args, "connect", "config");
    ASSERT_TRUE(options) << args;
    // The sizes are powers of two in bytes: 131072 is 128 KiB, 67108864 is 64 MiB and 16777216 is
    // 16 MiB.
    EXPECT_EQ(options->read_buffer_size, 131072u);
    EXPECT_EQ(options->write_buffer_size, 131072u);
    // With no maximum given the field stays empty, so code that uses it must handle that case and
    // not expect a number.
    EXPECT_EQ(options->max_write_buffer_size, std::nullopt);
    EXPECT_EQ(options->max_message_size, 67108864u);
    EXPECT_EQ(options->max_frame_size, 16777216u);
    EXPECT_FALSE(options->accept_unmasked_frames);
    EXPECT_TRUE(options->headers.empty());
  }
}

TEST(SocketOptions, EveryKeyIsReadAndHeadersKeepTheirOrder) {
  // Each size has its own value, so two fields read from each other's key would show up. The write
  // maximum of 3 has to stay above the write buffer size of 2, or the config is refused as a
  // whole.
  const json config = {{"readBufferSize", 1},
                       {"writeBufferSize", 2},
                       {"maxWriteBufferSize", 3},
                       {"maxMessageSize", 4},
                       {"maxFrameSize", nullptr},
                       {"acceptUnmaskedFrames", true},
                       {"headers", pairs({{"A", "1"}, {"b", "two words"}, {"a", "3"}})}};
  auto options = bridge::ArgReader<SocketOptions>::read({{"config", config}}, "connect", "config");
  ASSERT_TRUE(options) << options.error();
  EXPECT_EQ(options->read_buffer_size, 1u);
  EXPECT_EQ(options->write_buffer_size, 2u);
  EXPECT_EQ(options->max_write_buffer_size, 3u);
  EXPECT_EQ(options->max_message_size, 4u);
  EXPECT_EQ(options->max_frame_size, 16777216u);  // null keeps the default
  EXPECT_TRUE(options->accept_unmasked_frames);
  // Names differing only in case, "A" and "a", stay two entries with their spelling kept.
  // Comparing vectors checks the order too, which a map keyed by name would lose.
  const std::vector<std::pair<std::string, std::string>> headers = {{"A", "1"}, {"b", "two words"}, {"a", "3"}};
  EXPECT_EQ(options->headers, headers);
}

TEST(SocketOptions, RefusalsNameTheProblem) {
  const std::string prefix = "invalid args `config` for command `connect`: ";
  // Two families of text: faults in shape or range carry the prefix and mostly the offending key,
  // while bad header names and values are reported without either. The value with an embedded NUL
  // is built with an explicit length of 3, since a plain literal would end at "a" and be accepted.
  const std::pair<json, std::string> cases[] = {
      {"text", prefix + "invalid type: string \"text\", expected a map"},
      {{{"maxMessageSize", -1}}, prefix + "invalid value: integer `-1`, expected usize (in `maxMessageSize`)"},
      {{{"readBufferSize", 1.5}}, prefix + "invalid type: floating point `1.5`, expected usize (in `readBufferSize`)"},
      {{{"acceptUnmaskedFrames", 1}},
       prefix + "invalid type: integer `1`, expected a boolean (in `acceptUnmaskedFrames`)"},
      {{{"headers", json::array({json::array({"authorization", "x", "y"})})}},
       prefix + "invalid length 3, expected a tuple of size 2 (in `headers`)"},
      {{{"headers", json::array({json::array({"authorization", 5})})}},
       prefix + "invalid type: integer `5`, expected a string (in `headers`)"},
      {{{"headers", {{"authorization", "x"}}}}, prefix + "invalid type: map, expected a sequence (in `headers`)"},
      {{{"headers", pairs({{"authorization", "x"}})}, {"writeBufferSize", 10}, {"maxWriteBufferSize", 9}},
       prefix + "maxWriteBufferSize (9) must exceed writeBufferSize (10)"},
      {{{"headers", pairs({{"", "x"}})}}, "invalid HTTP header name"},
      {{{"headers", pairs({{"x:y", "x"}})}}, "invalid HTTP header name"},
      {{{"headers", pairs({{"x", "a\nb"}})}}, "failed to parse header value"},
      {{{"headers", pairs({{"x", std::string("a\0b", 3)}})}}, "failed to parse header value"},
  };
  for (const auto& [config, refusal] : cases) EXPECT_EQ(refusal_of_config(config), refusal) << config;
  // Tabs and bytes beyond ASCII are field content, not faults.
  EXPECT_EQ(refusal_of_config({{"headers", pairs({{"x-name", "a\tb ünï"}})}}), "accepted");
}

TEST(SocketMessage, TheFiveKindsAndTheirData) {
  // Wraps a message in the argument object of a `send` call, so the reader is exercised the way a
  // command would use it.
  auto frame = [](const json& message) {
    return bridge::ArgReader<OutgoingFrame>::read({{"message", message}}, "send", "message");
  };
  auto text = frame({{"type", "Text"}, {"data", "hi"}});
  ASSERT_TRUE(text);
  EXPECT_EQ(text->kind, FrameKind::text);
  EXPECT_EQ(text->payload, "hi");
  // The three byte kinds share one data format, an array of numbers. 0 and 255 are the ends of the
  // byte range, and 127 is the last value that is still positive as a signed char.
  for (auto [type, kind] :
       {std::pair{"Binary", FrameKind::binary}, {"Ping", FrameKind::ping}, {"Pong", FrameKind::pong}}) {
    auto bytes = frame({{"type", type}, {"data", {0, 127, 255}}});
    ASSERT_TRUE(bytes) << type;
    EXPECT_EQ(bytes->kind, kind);
    // The length is passed explicitly because the payload begins with a NUL; without it the
    // expected string would be empty.
    EXPECT_EQ(bytes->payload, std::string("\x00\x7f\xff", 3));
  }
  auto close = frame({{"type", "Close"}, {"data", {{"code", 1000}, {"reason", "Disconnected by client"}}}});
  ASSERT_TRUE(close);
  EXPECT_EQ(close->close, (CloseInfo{1000, "Disconnected by client"}));
  // Null data is a valid close without code or reason. It is kept apart from a close with data by
  // an empty optional, not by a zero code.
  auto bare_close = frame({{"type", "Close"}, {"data", nullptr}});
  ASSERT_TRUE(bare_close);
  EXPECT_EQ(bare_close->kind, FrameKind::close);
  EXPECT_EQ(bare_close->close, std::nullopt);
}

TEST(SocketMessage, MalformedMessagesGetTheArgumentError) {
  const std::string prefix = "invalid args `message` for command `send`: ";
  // Here the text doesn't say which field was wrong, unlike the config refusals. The numbers lie
  // just or well outside their types: 256 and -1 for a byte, 70000 for a 16-bit close code, whose
  // top is 65535. A close that has data must give a reason, even if it is empty.
  const std::pair<json, std::string> cases[] = {
      {{{"type", "Frame"}, {"data", 1}},
       prefix + "unknown variant `Frame`, expected one of `Text`, `Binary`, `Ping`, `Pong`, `Close`"},
      {{{"data", "x"}}, prefix + "missing field `type`"},
      {{{"type", "Text"}}, prefix + "missing field `data`"},
      {{{"type", "Text"}, {"data", 5}}, prefix + "invalid type: integer `5`, expected a string"},
      {{{"type", "Binary"}, {"data", "abc"}}, prefix + "invalid type: string \"abc\", expected a sequence"},
      {{{"type", "Binary"}, {"data", {1, 256}}}, prefix + "invalid value: integer `256`, expected u8"},
      {{{"type", "Ping"}, {"data", {-1}}}, prefix + "invalid value: integer `-1`, expected u8"},
      {{{"type", "Close"}, {"data", {{"code", 1000}}}}, prefix + "missing field `reason`"},
      {{{"type", "Close"}, {"data", {{"code", 70000}, {"reason", ""}}}},
       prefix + "invalid value: integer `70000`, expected u16"},
      {"Text", prefix + "invalid type: string \"Text\", expected a map"},
  };
  for (const auto& [message, refusal] : cases) {
    auto frame = bridge::ArgReader<OutgoingFrame>::read({{"message", message}}, "send", "message");
    // This must be an ASSERT: the next line reads the error, which is there only if the message
    // was refused.
    ASSERT_FALSE(frame) << message;
    EXPECT_EQ(frame.error(), refusal) << message;
  }
}

TEST(SocketMessage, ReceivedFramesAsThePageSeesThem) {
  EXPECT_EQ(text_message("hello"), (json{{"type", "Text"}, {"data", "hello"}}));
  // Byte 0xff must reach the page as 255. Where char is signed, converting it straight to a number
  // would give -1.
  EXPECT_EQ(bytes_message(FrameKind::binary, std::string("\x01\xff", 2)),
            (json{{"type", "Binary"}, {"data", {1, 255}}}));
  // An empty payload is still an array, so the page can treat the data of byte messages alike.
  EXPECT_EQ(bytes_message(FrameKind::pong, ""), (json{{"type", "Pong"}, {"data", json::array()}}));
  EXPECT_EQ(close_message(CloseInfo{1000, "bye"}),
            (json{{"type", "Close"}, {"data", {{"code", 1000}, {"reason", "bye"}}}}));
  // The `data` key stays present with null, the same form the reader accepts for a close without
  // details.
  EXPECT_EQ(close_message(std::nullopt), (json{{"type", "Close"}, {"data", nullptr}}));
}

TEST(SocketUrl, EndpointsAndRefusals) {
  // The expected parts differ from the URL text in places: IPv6 brackets are dropped from the host
  // but kept in the host header, letters in the host become lower case, and a missing path becomes
  // "/".
  struct Case {
    std::string url;
    bool secure;
    std::string host, port, host_header, target;
  } good[] = {
      {"ws://127.0.0.1:47380/api/events/ws/connect", false, "127.0.0.1", "47380", "127.0.0.1:47380",
       "/api/events/ws/connect"},
      {"wss://events.example", true, "events.example", "443", "events.example", "/"},
      {"wss://events.example:443/a?b=c%20d", true, "events.example", "443", "events.example", "/a?b=c%20d"},
      {"WS://Host.Example:80/x", false, "host.example", "80", "host.example", "/x"},
      {"ws://[::1]:9000/", false, "::1", "9000", "[::1]:9000", "/"},
      {"ws://h:65535/", false, "h", "65535", "h:65535", "/"},
      {"ws://h:00081/", false, "h", "81", "h:81", "/"},
      {"ws://h:/", false, "h", "80", "h", "/"},  // an empty port is the default one
  };
  for (const auto& c : good) {
    auto parsed = parse_socket_url(c.url);
    ASSERT_TRUE(parsed) << c.url << ": " << parsed.error();
    const auto& e = *parsed;
    EXPECT_EQ(e.secure, c.secure) << c.url;
    EXPECT_EQ(e.host, c.host) << c.url;
    EXPECT_EQ(e.port, c.port) << c.url;
    // The host header leaves out the port when it is the scheme's default, even if the URL spells
    // it out: 443 for wss and 80 for ws. Other ports are kept in normalised form, so 00081 appears
    // as 81.
    EXPECT_EQ(e.host_header, c.host_header) << c.url;
    EXPECT_EQ(e.target, c.target) << c.url;
  }
  // The port rows go up in width: just past 16 bits, past 32 bits, and thirty digits, which
  // overflow 64 bits as well. A check made only after conversion to a narrower integer would let
  // some of them through.
  const std::pair<std::string, std::string> bad[] = {
      {"https://events.example/", "URL error: URL scheme not supported"},
      {"ws:/relative", "URL error: No host name in the URL"},
      {"ws://user:pw@host/", "URL error: credentials in a WebSocket URL are not supported"},
      {"ws://host/#frag", "URL error: a WebSocket URL has no fragment"},
      // Beyond 65535 a port must be refused, not wrapped to another one (99999 - 65536 = 34463).
      {"ws://127.0.0.1:99999/", "URL error: invalid port number"},
      {"ws://127.0.0.1:65536/", "URL error: invalid port number"},
      {"wss://h:4294967376/", "URL error: invalid port number"},  // 2^32 + 80
      {"ws://h:123456789012345678901234567890/", "URL error: invalid port number"},
  };
  for (const auto& [url, error] : bad) {
    auto parsed = parse_socket_url(url);
    ASSERT_FALSE(parsed) << url;
    EXPECT_EQ(parsed.error(), error);
  }
  auto garbage = parse_socket_url("ws://exa mple/");
  ASSERT_FALSE(garbage);
  // Calling rfind with position 0 tests for a prefix. Only the prefix is pinned, leaving the rest
  // of the text for a malformed URL open.
  EXPECT_EQ(garbage.error().rfind("URL error: ", 0), 0u);
}

// Server frames: 0x82 = final binary frame.
std::string frame(std::uint8_t first, std::uint64_t length, std::string_view payload = "") {
  std::string out(1, static_cast<char>(first));
  // Lengths up to 125 fit in the second header byte. Its top bit, the mask flag, stays clear, as
  // frames from a server are unmasked.
  if (length < 126) {
    out.push_back(static_cast<char>(length));
  } else if (length <= 0xffff) {
    // The marker 126 announces a 16-bit length, high byte first. For 300 the bytes are 126, 1, 44;
    // each cast keeps just the low eight bits.
    out += {char(126), static_cast<char>(length >> 8), static_cast<char>(length)};
  } else {
    out.push_back(127);
    // After the marker 127 come eight length bytes, highest first. For 1 << 40 they are 0, 0, 1
    // and five zeros.
    for (int s = 56; s >= 0; s -= 8) out.push_back(static_cast<char>(length >> s));
  }
  // The length comes from the argument and not from the payload, so a header can announce far more
  // than follows. The 64-bit case relies on this to announce a terabyte without allocating it.
  return out + std::string(payload);
}

// Plays the part of a socket delivering `bytes` in reads of `chunk` bytes, and returns the total
// accepted with the final breach. `chunk` must not be zero, or the loop would never advance.
IncomingFrameLimits::Verdict feed_all(IncomingFrameLimits& limits, const std::string& bytes, std::size_t chunk) {
  IncomingFrameLimits::Verdict last{};
  std::size_t passed = 0;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const std::string part = bytes.substr(at, chunk);
    last = limits.feed(reinterpret_cast<const unsigned char*>(part.data()), part.size());
    // Added before the breach is looked at, because a read that ends in a breach may still have
    // accepted the bytes ahead of the bad header.
    passed += last.accepted;
    if (last.breach) break;
  }
  return {passed, last.breach};
}

TEST(IncomingFrameLimits, StopsAtTheFirstOversizeHeaderWhateverTheChunking) {
  // The stream begins with the handshake answer, so the limits have to find its closing blank line
  // before reading frame headers, even when that line is split over reads.
  const std::string answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n";
  // In the fragment case the first frame takes 2 + 8 bytes and the ping 2 + 3, so 15 bytes precede
  // the offender. The message then adds up to 8 + 8 = 16, over 12, though each frame is within 10.
  // The first case shows that a frame of exactly the limit passes.
  const struct {
    const char* name;
    std::uint64_t max_frame, max_message;
    std::string frames;
    std::size_t before;  // bytes of the frames ahead of the offending one
    std::optional<std::string> breach;
  } cases[] = {
      {"within limits", 10, 1000,
       frame(0x82, 10, "0123456789") + frame(0x89, 0) + frame(0x01, 5, "abcde") + frame(0x80, 5, "fghij"), 0,
       std::nullopt},
      {"frame too long", 10, 1000, frame(0x82, 10, "0123456789") + frame(0x82, 11, "01234567890"), 12,
       "Message too long: 11 > 10"},
      {"16-bit length", 10, 1000, frame(0x82, 300, std::string(300, 'x')), 0, "Message too long: 300 > 10"},
      {"64-bit length", 10, 1000, frame(0x82, 1ull << 40), 0, "Message too long: 1099511627776 > 10"},
      {"message over fragments, control frames not counted", 10, 12,
       frame(0x01, 8, "abcdefgh") + frame(0x89, 3, "png") + frame(0x80, 8, "ijklmnop"), 15,
       "Message too long: 16 > 12"},
  };
  for (const auto& c : cases) {
    const std::string bytes = answer + c.frames;
    // Reads of one byte cut through every header, 3 and 64 give other splits, and the full size
    // delivers all in a single read.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{64}, bytes.size()}) {
      // The limits remember where they are in the stream between feeds, so each chunk size needs a
      // fresh object.
      IncomingFrameLimits limits(c.max_frame, c.max_message);
      const auto verdict = feed_all(limits, bytes, chunk);
      EXPECT_EQ(verdict.breach, c.breach) << c.name << " in chunks of " << chunk;
      if (!c.breach) {
        EXPECT_EQ(verdict.accepted, bytes.size()) << c.name << " in chunks of " << chunk;
        continue;
      }
      // Everything ahead of the offending header goes up; of the header itself only what
      // arrived in earlier reads.
      EXPECT_GE(verdict.accepted, answer.size() + c.before) << c.name << " in chunks of " << chunk;
      // A WebSocket header has at most 14 bytes: 2 fixed, 8 of extended length and 4 of mask.
      // Fewer than that can have gone up before the breach is found, so none of the offending
      // payload may be counted.
      EXPECT_LT(verdict.accepted, answer.size() + c.before + 14) << c.name << " in chunks of " << chunk;
      // With a single read there is no earlier part of the header to have gone up, so the count is
      // exact.
      if (chunk == bytes.size()) {
        EXPECT_EQ(verdict.accepted, answer.size() + c.before) << c.name;
      }
      // Once broken, always broken.
      EXPECT_EQ(limits.feed(reinterpret_cast<const unsigned char*>("x"), 1).breach, c.breach);
    }
  }
}

FailureDetail limit(std::string text) {
  FailureDetail detail;
  detail.limit = std::move(text);
  return detail;
}

TEST(FailureTexts, EachLayerHasItsPrefix) {
  namespace ws = boost::beast::websocket;
  namespace http = boost::beast::http;
  EXPECT_EQ(failure_text(ws::error::closed), "Connection closed normally");
  EXPECT_EQ(failure_text(boost::asio::error::operation_aborted), "Trying to work with closed connection");
  // 111 is the Linux number for a refused connection, so this expectation is tied to that
  // platform.
  EXPECT_EQ(failure_text(boost::asio::error::connection_refused), "IO error: Connection refused (os error 111)");
  // A stream that just ends is reported as a failure, in contrast to the closed error above, which
  // follows a proper close.
  EXPECT_EQ(failure_text(boost::asio::error::eof), "IO error: the connection ended without a close frame");
  EXPECT_EQ(failure_text(ws::error::bad_frame_payload), "UTF-8 encoding error");
  EXPECT_EQ(failure_text(ws::error::bad_opcode),
            "WebSocket protocol error: The WebSocket frame contained an illegal opcode");
  EXPECT_EQ(failure_text(ws::error::message_too_big, limit("Message too long: 9 > 8")),
            "Space limit exceeded: Message too long: 9 > 8");
  // The bridge's own limit error and the WebSocket library's message_too_big must read the same,
  // so the page can't tell which of them stopped the message.
  EXPECT_EQ(failure_text(make_error_code(LimitError::exceeded), limit("Message too long: 9 > 8")),
            "Space limit exceeded: Message too long: 9 > 8");
  FailureDetail refused;
  // For a known status the standard phrase replaces the server's "Nope". An unknown one such as
  // 456 keeps the server's phrase, and an empty phrase leaves the bare number without a trailing
  // space.
  refused.http_status = status_text(401, "Nope");
  EXPECT_EQ(failure_text(ws::error::upgrade_declined, refused), "HTTP error: 401 Unauthorized");
  EXPECT_EQ(status_text(456, "Custom Failure"), "456 Custom Failure");
  EXPECT_EQ(status_text(456, ""), "456");
  EXPECT_EQ(failure_text(http::error::bad_version).rfind("HTTP format error: ", 0), 0u);
  // The header limit is picked out before the general HTTP format errors and has a text of its
  // own.
  EXPECT_EQ(failure_text(http::error::header_limit), "Attack attempt detected");
  FailureDetail expired;
  expired.certificate = "certificate has expired";
  // The certificate's problem is appended to the TLS error's message. The wording between prefix
  // and reason comes from the library, so just the two ends are checked.
  const auto tls = failure_text(boost::asio::ssl::error::stream_truncated, expired);
  EXPECT_EQ(tls.rfind("TLS error: ", 0), 0u) << tls;
  EXPECT_NE(tls.find(": certificate has expired"), std::string::npos) << tls;
}

}  // namespace
}  // namespace velmora::services::websocket
