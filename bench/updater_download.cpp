// Measures the updater's download of one installer: check, then "plugin:updater|download"
// (the body streamed to a private file and its minisign signature checked), timed from the
// command to its answer; prints the time, the rate, the number of progress messages and the
// process's peak resident memory. Run by bench/updater_download.sh; see docs/benchmarks.md.
//
//   updater_download <manifest URL> <public key setting (base64)>
#include <boost/asio/post.hpp>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

#include "bridge/resources.h"
#include "platform/scratch_file.h"
#include "runtime/async_runtime.h"
#include "runtime/root_certificates.h"
#include "services/updater/updater_service.h"

namespace {

using velmora::bridge::json;

// Stands in for the main thread: tasks posted from the runtime run here, in order.
class MainThread {
 public:
  // May be called from any thread; the lock covers the queue and the notification wakes run_until.
  void post(std::function<void()> task) {
    std::lock_guard guard(mutex_);
    tasks_.push_back(std::move(task));
    ready_.notify_one();
  }
  // Runs queued tasks on the calling thread until one of them sets `done`. The flag is read
  // without the lock and is looked at only between tasks, so it must be set by a task run here or
  // before the call: a change from another thread would not end the wait. Tasks still queued at
  // the end stay for the next call.
  void run_until(const bool& done) {
    while (!done) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        // The predicate covers both a task posted before the wait began and a spurious wake-up.
        ready_.wait(lock, [&] { return !tasks_.empty(); });
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      // Run with the lock released, so that a task can post another one without deadlocking.
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// Every callback counts as a message, but only "Progress" events add to the bytes. Two of them
// with a chunkLength of 65536 bring `announced` to 131072.
struct CountingPage : velmora::bridge::PageSink {
  std::size_t messages = 0;
  std::uint64_t announced = 0;
  void run_callback(std::uint32_t, const json& payload) override {
    ++messages;
    const json& message = payload.at("message");
    if (message.at("event") == "Progress") announced += message.at("data").at("chunkLength").get<std::uint64_t>();
  }
};

// The process's peak resident memory so far, in KiB.
long peak_kib() {
  // The kernel writes the line as "VmHWM:", blanks, a number and "kB". Dropping the six characters
  // of the label leaves text from which stol skips the blanks and stops at the unit.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  // Shows in the output as -1 when the line is absent.
  return -1;
}

// Turns a command's callback answer into a return value by running the main queue until it
// arrives. The callback writes to locals of this frame, which is sound because run_until returns
// only after `done` is set, and `done` is set after `out`. A command that answers at once leaves
// nothing to wait for.
velmora::bridge::CommandResult invoke(MainThread& main, velmora::bridge::Service& service, const std::string& command,
                                      const json& args) {
  bool done = false;
  velmora::bridge::CommandResult out = velmora::Failure{"no answer"};
  service.commands.at(command)(args, [&](velmora::bridge::CommandResult r) {
    out = std::move(r);
    done = true;
  });
  main.run_until(done);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <manifest URL> <public key setting>\n", argv[0]);
    return 2;
  }
  namespace updater = velmora::services::updater;
  velmora::runtime::AsyncRuntime runtime(2);
  MainThread main;
  CountingPage page;
  velmora::bridge::ResourceTable resources;
  // The service works with the queue, page and resources above, so they are declared first and
  // outlive it. Tasks it posts to the main thread run only while invoke is waiting. The installer,
  // clean-up and exit hooks do nothing, so no installer is started and the process is not ended
  // from inside.
  auto service = updater::updater_service({
      .settings = {.endpoints = {argv[1]},
                   .public_key = argv[2],
                   .install_mode = updater::InstallMode::Passive,
                   .installer_args = {},
                   .insecure_transport_allowed = true},
      .product_name = "velmora",
      .current_version = "0.5.3",
      .target = "linux",
      .arch = "x86_64",
      .own_arguments = {argv[0]},
      .http = velmora::platform::make_http_client(runtime.context(),
                                                  std::string(velmora::runtime::compiled_root_certificates())),
      .resources = resources,
      .page = page,
      .post_to_main = [&](std::function<void()> task) { main.post(std::move(task)); },
      .post_to_background = [&](std::function<void()> task) { boost::asio::post(runtime.context(), std::move(task)); },
      .temporary_folder = velmora::platform::temporary_folder(),
      .pre_exit_cleanup = [] {},
      .start_installer = [](const std::vector<std::string>&) -> velmora::Result<void> { return velmora::ok(); },
      .exit = [](int) {},
  });

  // The check has to come first: its answer carries the "rid" that the download command needs.
  auto offer = invoke(main, service, "check", json::object());
  if (!offer || !offer->at("available").get<bool>()) {
    std::fprintf(stderr, "no update offered: %s\n", offer ? offer->dump().c_str() : offer.error().c_str());
    return 1;
  }
  // Read after the check, so the start-up and the manifest request are already in it. A peak does
  // not fall back, so the difference from the last reading shows only growth beyond this level.
  const long before = peak_kib();
  const auto start = std::chrono::steady_clock::now();
  auto downloaded = invoke(main, service, "download", {{"rid", offer->at("rid")}, {"onEvent", "__CHANNEL__:1"}});
  // Taken before anything is examined or printed, so that only the command and its answer are
  // timed.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!downloaded) {
    std::fprintf(stderr, "download failed: %s\n", downloaded.error().c_str());
    return 1;
  }
  // The rate rests on the bytes announced in progress messages, not on a file size: 52,428,800
  // bytes in 0.5 s are 50 MiB, printed as 100.0.
  std::printf(
      "{\"seconds\": %.3f, \"mib_per_s\": %.1f, \"bytes\": %llu, \"messages\": %zu, \"peak_kib_before\": %ld, "
      "\"peak_kib\": %ld}\n",
      seconds, static_cast<double>(page.announced) / (1024.0 * 1024.0) / seconds,
      static_cast<unsigned long long>(page.announced), page.messages, before, peak_kib());
  // Stopped while the service, the page and the queue still exist, since background work may refer
  // to them.
  runtime.stop();
  return 0;
}
