// The WebSocket bridge: the page's connections, identified by random 32-bit numbers, held
// on the background runtime. Everything a connection receives reaches the page on the main
// thread through the connection's channel, in the order received.
#pragma once

#include <boost/asio/ssl/context.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "bridge/channel.h"
#include "bridge/command.h"
#include "runtime/async_gate.h"
#include "runtime/async_runtime.h"
#include "services/websocket/socket_link.h"

namespace velmora::services::websocket {

using PostToMain = std::function<void(std::function<void()>)>;

class SocketHub : public std::enable_shared_from_this<SocketHub> {
 public:
  // `root_certificates_pem`: the only certificates wss connections trust.
  SocketHub(runtime::AsyncRuntime& runtime, bridge::PageSink& page, PostToMain post_to_main,
            std::string root_certificates_pem);

  // Both answer through `respond` on the main thread. Connect answers only once the
  // connection is in the table, so a send right after it finds the connection.
  void connect(const std::string& url, std::uint32_t channel, SocketOptions options, bridge::Respond respond);
  void send(std::uint32_t id, OutgoingFrame frame, bridge::Respond respond);

 private:
  std::uint32_t reserve_id();
  void release_id(std::uint32_t id);
  // Made once, at the first wss connection.
  Result<boost::asio::ssl::context*> tls_context();
  void on_open(std::uint32_t id, std::shared_ptr<bridge::Channel> channel, OpenResult result, bridge::Respond respond);
  ReaderEvents reader_events(std::uint32_t id, std::shared_ptr<bridge::Channel> channel);
  void deliver(const std::shared_ptr<bridge::Channel>& channel, bridge::json message);
  void answer(bridge::Respond respond, bridge::CommandResult result);

  runtime::AsyncRuntime& runtime_;
  bridge::PageSink& page_;
  PostToMain post_to_main_;
  std::string root_certificates_pem_;

  std::once_flag tls_once_;
  std::unique_ptr<boost::asio::ssl::context> tls_;
  std::string tls_failure_;

  std::mutex ids_mutex_;
  std::set<std::uint32_t> ids_;  // connecting or in the table

  // The connection table: only touched while `table_gate_` is held.
  runtime::AsyncGate table_gate_;
  std::map<std::uint32_t, std::shared_ptr<SocketLink>> table_;
};

}  // namespace velmora::services::websocket
