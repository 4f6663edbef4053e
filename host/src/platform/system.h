// Operating-system facilities the portable host needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace velmora::platform {

// Runs `work` on a new thread with the given stack size and waits for it.
// Returns false when the thread cannot be started.
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

// This process's identifier.
std::int64_t process_id();

// Queues `task` to run on the main (UI) thread at a later turn of its loop, also when called
// from the main thread itself; safe from any thread.
void post_to_main(std::function<void()> task);

struct UserFolders {
  std::filesystem::path app_data;       // the JSON store lives in app_data / "cache"
  std::filesystem::path webview_data;   // the web view's cookies and local storage
  std::filesystem::path webview_cache;  // the web view's HTTP cache
};

// The per-user folders named after the application identifier.
UserFolders user_folders(std::string_view identifier);

}  // namespace velmora::platform
