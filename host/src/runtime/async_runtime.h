// The host's background runtime: one I/O context served by a small pool of threads, for
// network work that must not hold the main thread.
#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <optional>
#include <thread>
#include <vector>

namespace velmora::runtime {

class AsyncRuntime {
 public:
  explicit AsyncRuntime(unsigned threads = 2);
  ~AsyncRuntime();
  AsyncRuntime(const AsyncRuntime&) = delete;
  AsyncRuntime& operator=(const AsyncRuntime&) = delete;

  boost::asio::io_context& context() { return context_; }
  // Stops the threads and waits for them; work not yet run is dropped. Objects bound to the
  // context may be destroyed after this, while the runtime itself still exists.
  void stop();

 private:
  boost::asio::io_context context_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  std::vector<std::thread> threads_;
};

}  // namespace velmora::runtime
