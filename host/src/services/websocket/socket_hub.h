// The WebSocket bridge: the page's connections, identified by random 32-bit numbers, held
// on the background runtime. Everything a connection receives reaches the page on the main
// thread through the connection's channel, in the order received.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "bridge/channel.h"
#include "bridge/command.h"
#include "runtime/async_runtime.h"
#include "services/websocket/socket_link.h"

namespace velmora::services::websocket {

using PostToMain = std::function<void(std::function<void()>)>;

// The hub's own bounds: how many connections a page may hold, and how many failed ones it
// keeps answering for.
struct HubLimits {
  LinkLimits link;
  // What each connection's channel holds for a page that has not taken it yet; past that the
  // connection reads nothing more until the page has.
  bridge::OutboxLimits outbox;
  std::size_t open_connections = 64;      // connecting or open
  std::size_t failed_connections = 1024;  // remembered after a failure; the oldest go first
};

// "Too many WebSocket connections: …", for a connect beyond `HubLimits::open_connections`.
std::string too_many_connections(std::size_t limit);

class SocketHub : public std::enable_shared_from_this<SocketHub> {
 public:
  // `root_certificates_pem`: the only certificates wss connections trust.
  SocketHub(runtime::AsyncRuntime& runtime, bridge::PageSink& page, PostToMain post_to_main,
            std::string root_certificates_pem, HubLimits limits = {});

  // Both answer through `respond` on the main thread. Connect answers only once the
  // connection is in the table, so a send right after it finds the connection.
  void connect(const std::string& url, std::uint32_t channel, SocketOptions options, bridge::Respond respond);
  // Hands the frame to its connection's own ordered queue; nothing is held while it is
  // written, so a stalled connection holds up only its own sends.
  void send(std::uint32_t id, OutgoingFrame frame, bridge::Respond respond);

  // Connecting and open connections.
  std::size_t open_count();
  // Bytes the open connections have received that their page has not taken yet.
  std::size_t waiting_for_page();

  // The page has unloaded: its open connections end with the close code "going away" and
  // forget their channels, and one still being opened is ended as soon as it opens.
  void release_page();

 private:
  // A fresh id counted as connecting, or nullopt when the page holds as many as it may.
  std::optional<std::uint32_t> reserve_id();
  void forget_connecting(std::uint32_t id);
  // Made once, at the first wss connection.
  Result<boost::asio::ssl::context*> tls_context();
  void on_open(std::uint32_t id, std::uint64_t page, std::shared_ptr<bridge::ChannelOutbox> channel, OpenResult result,
               bridge::Respond respond);
  // What the reader yields goes to the page through `channel`: what arrives while the main
  // thread is busy reaches the page in one delivery. A full channel stops the reader until
  // the page has taken some.
  ReaderEvents reader_events(std::uint32_t id, const std::shared_ptr<SocketLink>& link,
                             std::shared_ptr<bridge::ChannelOutbox> channel);
  // The connection failed: its link is let go, its id stays known for later sends.
  void retire(std::uint32_t id);
  void answer(bridge::Respond respond, bridge::CommandResult result);

  runtime::AsyncRuntime& runtime_;
  bridge::PageSink& page_;
  PostToMain post_to_main_;
  std::string root_certificates_pem_;
  HubLimits limits_;

  std::once_flag tls_once_;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  std::string tls_failure_;

  // Held only to look up or change the tables, never across I/O.
  std::mutex mutex_;
  std::set<std::uint32_t> connecting_;
  struct Open {
    std::shared_ptr<SocketLink> link;
    std::shared_ptr<bridge::ChannelOutbox> channel;
  };
  std::map<std::uint32_t, Open> table_;          // open connections
  std::map<std::uint32_t, std::string> failed_;  // id -> what a send answers
  std::deque<std::uint32_t> failed_order_;       // oldest first
  std::uint64_t released_pages_ = 0;             // a connection opened before the latest release ends
};

}  // namespace velmora::services::websocket
