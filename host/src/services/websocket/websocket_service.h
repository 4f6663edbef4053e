// The `websocket` service: "plugin:websocket|connect" and "plugin:websocket|send".
#pragma once

#include <memory>
#include <string>

#include "bridge/service_registry.h"
#include "services/websocket/socket_hub.h"

namespace velmora::services {

bridge::Service websocket_service(std::shared_ptr<websocket::SocketHub> hub);

}  // namespace velmora::services
