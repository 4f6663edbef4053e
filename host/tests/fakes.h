// Test doubles shared by the host tests.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program_services.h"
#include "bridge/command.h"
#include "bridge/dispatcher.h"
#include "bridge/page_sink.h"
#include "bridge/permissions.h"

namespace velmora::testing {

struct RecordingPage : bridge::PageSink {
  std::vector<std::pair<std::uint32_t, nlohmann::json>> calls;
  std::uint64_t page = 0;  // the page loaded now; a test moves it on to unload one
  std::uint64_t current_page() const override { return page; }
  void run_callback(std::uint32_t callback, const nlohmann::json& payload) override {
    calls.emplace_back(callback, payload);
  }
  // Messages whose bytes were handed over as bytes; recorded in `calls` as the page sees them.
  std::size_t byte_messages = 0;
  // The size of each batch handed over in one delivery; its payloads are in `calls`. With
  // `hold_deliveries`, a delivery is done only when the test runs its entry of `held`.
  std::vector<std::size_t> batches;
  bool hold_deliveries = false;
  std::vector<std::function<void()>> held;
  void run_callback_batch(std::uint32_t callback, const std::vector<bridge::PagePayload>& batch,
                          std::function<void()> delivered) override {
    batches.push_back(batch.size());
    for (const auto& payload : batch) byte_messages += payload.bytes.has_value();
    if (!hold_deliveries) return PageSink::run_callback_batch(callback, batch, std::move(delivered));
    PageSink::run_callback_batch(callback, batch, [] {});
    held.push_back(std::move(delivered));
  }
};

// Runs a handler and returns what it answered.
inline bridge::CommandResult call(const bridge::Handler& handler, const nlohmann::json& args) {
  bridge::CommandResult out = Failure{"no answer"};
  handler(args, [&](bridge::CommandResult r) { out = std::move(r); });
  return out;
}

// Sends a call through the dispatcher as the page bridge does and returns what it answered.
inline bridge::CommandResult dispatch(const bridge::Dispatcher& dispatcher, const bridge::Caller& caller,
                                      std::string key, std::string command, nlohmann::json args) {
  bridge::CommandResult out = Failure{"no answer"};
  const bridge::IncomingCall call{
      std::move(key), std::move(command),
      [&args](const bridge::ValueBounds&) -> std::optional<nlohmann::json> { return args; }};
  dispatcher.receive(caller, call, [&](bridge::CommandResult r) { out = std::move(r); });
  return out;
}

// The program's permission set for the main window of our own origin.
inline bridge::PermissionSet standard_permissions(std::string_view website = "https://site.example/",
                                                  std::string_view alt_website = "https://alt.example") {
  return bridge::PermissionSet::standard("main", "velmora://localhost", website, alt_website);
}

// What the program's services need, with nothing behind the page's side.
inline app::ProgramServiceDeps program_service_deps(bridge::PageSink& page, runtime::AsyncRuntime& runtime,
                                                    bridge::ResourceTable& resources) {
  return {page,
          runtime,
          runtime,
          resources,
          [](std::string_view) { return nullptr; },
          [] {},
          [](std::string_view, const nlohmann::json&) {},
          {"/opt/velmora"},
          "net.velmora.test",
          "velm"};
}

}  // namespace velmora::testing
