// The way the host reaches a page: calling a function the page registered with
// transformCallback. Implemented by the platform's web view.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bridge {

// One payload of a batch for a page function; with `bytes`, the payload's `message.data`
// are their byte values.
struct PagePayload {
  nlohmann::json payload;
  std::optional<std::string> bytes;
};

class PageSink {
 public:
  virtual ~PageSink() = default;
  // The page loaded now: a number that changes whenever a page unloads, so that what was
  // meant for an earlier page (a channel it opened) reaches nobody.
  virtual std::uint64_t current_page() const { return 0; }
  // Must be called on the main thread.
  virtual void run_callback(std::uint32_t callback, const nlohmann::json& payload) = 0;
  // Several payloads for one page function, run in the order given; `delivered` runs on the
  // main thread once the page has run them (or cannot). A web view hands them over in one
  // go, bytes as base64 text (a third more than the bytes, not one JSON number a byte); by
  // default each is run on its own, at once, its bytes written as that array of numbers.
  virtual void run_callback_batch(std::uint32_t callback, const std::vector<PagePayload>& batch,
                                  std::function<void()> delivered);
};

}  // namespace velmora::bridge
