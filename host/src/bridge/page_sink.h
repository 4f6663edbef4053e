// The way the host reaches a page: calling a function the page registered with
// transformCallback. Implemented by the platform's web view.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

namespace velmora::bridge {

class PageSink {
 public:
  virtual ~PageSink() = default;
  // Must be called on the main thread.
  virtual void run_callback(std::uint32_t callback, const nlohmann::json& payload) = 0;
};

}  // namespace velmora::bridge
