// Stands in for the page until the main window exists; then forwards to it. It counts the
// pages: each unload starts a new one.
#pragma once

#include "bridge/page_sink.h"

namespace velmora::app {

class PageRelay final : public bridge::PageSink {
 public:
  void attach(bridge::PageSink* page) { page_ = page; }
  // The page loaded so far has gone; the next one is another.
  void next_page() { ++page_number_; }
  std::uint64_t current_page() const override { return page_number_; }
  void run_callback(std::uint32_t callback, const nlohmann::json& payload) override {
    if (page_) page_->run_callback(callback, payload);
  }
  void run_callback_batch(std::uint32_t callback, const std::vector<bridge::PagePayload>& batch,
                          std::function<void()> delivered) override {
    if (!page_) return delivered();
    page_->run_callback_batch(callback, batch, std::move(delivered));
  }

 private:
  bridge::PageSink* page_ = nullptr;
  std::uint64_t page_number_ = 0;
};

}  // namespace velmora::app
