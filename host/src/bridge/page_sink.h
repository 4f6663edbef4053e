// The way the host reaches a page: calling a function the page registered with
// transformCallback. Implemented by the platform's web view.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

namespace velmora::bridge {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // The page loaded now: a number that changes whenever a page unloads, so that what was
  // meant for an earlier page (a channel it opened) reaches nobody.
  virtual std::uint64_t current_page() const { return 0; }
  // Must be called on the main thread.
  virtual void run_callback(std::uint32_t callback, const nlohmann::json& payload) = 0;
  // A channel message whose `message.data` are the byte values of `bytes`. The page sees
  // them as an array of numbers; a web view carries them as base64 text, which costs a
  // third more than the bytes instead of one JSON number per byte. By default they are
  // written as that array.
  virtual void run_callback_with_bytes(std::uint32_t callback, const nlohmann::json& payload, std::string_view bytes);
};

}  // namespace velmora::bridge
