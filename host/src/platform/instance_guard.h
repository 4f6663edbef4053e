// One running instance per user: the first start holds a lock and listens for hand-overs;
// a later start hands its message to it and ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::platform {

enum class InstanceRole {
  First,       // holds the lock and accepts hand-overs
  HandedOver,  // another instance runs and has handled this start's message
  Alone,       // another instance holds the lock but does not listen (yet): run as a full instance
};

using HandoverHandler = std::function<void(std::uint32_t marker, const std::string& bytes)>;

// The lock and the hand-over channel of the first instance; dropping it releases both.
class InstanceGuard {
 public:
  virtual ~InstanceGuard() = default;
};

struct InstanceStart {
  InstanceRole role;
  std::unique_ptr<InstanceGuard> guard;  // only for the first instance
};

// `name` is the base of the lock's and the hand-over channel's names. For a later start,
// `marker` and `message` are what it hands over; it returns once the first instance has run
// its handler. The first instance runs `on_handover` on the main thread for every hand-over
// and acknowledges it afterwards, for as long as it keeps the guard.
InstanceStart start_instance_guard(std::string_view name, std::uint32_t marker, std::string_view message,
                                   HandoverHandler on_handover);

// Whether this platform's channel is the local socket, whose hand-over keeps the working
// directory in one piece (deeplink::encode_socket_handover), rather than the window message.
bool handover_over_local_socket();

// Hands `message` to the instance that listens under `name` (the later start's half of the
// exchange, on its own). False when nobody listens or no acknowledgement came.
bool hand_over(std::string_view name, std::uint32_t marker, std::string_view message);

}  // namespace velmora::platform
