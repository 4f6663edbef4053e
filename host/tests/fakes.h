// Test doubles shared by the host tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bridge/command.h"
#include "bridge/page_sink.h"

namespace velmora::testing {

struct RecordingPage : bridge::PageSink {
  std::vector<std::pair<std::uint32_t, nlohmann::json>> calls;
  void run_callback(std::uint32_t callback, const nlohmann::json& payload) override {
    calls.emplace_back(callback, payload);
  }
};

// Runs a handler and returns what it answered.
inline bridge::CommandResult call(const bridge::Handler& handler, const nlohmann::json& args) {
  bridge::CommandResult out = bridge::CommandResult::fail("no answer");
  handler(args, [&](bridge::CommandResult r) { out = std::move(r); });
  return out;
}

}  // namespace velmora::testing
