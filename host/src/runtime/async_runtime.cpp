/*
 * Serves one context from a fixed set of threads until stop(), which the destructor also calls.
 */
#include "runtime/async_runtime.h"

namespace velmora::runtime {

AsyncRuntime::AsyncRuntime(unsigned threads) : context_(static_cast<int>(threads)) {
  // The guard must exist before the threads start, or run() would return at once for lack of work.
  work_.emplace(context_.get_executor());
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { context_.run(); });
}

AsyncRuntime::~AsyncRuntime() { stop(); }

void AsyncRuntime::stop() {
  work_.reset();
  context_.stop();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

}  // namespace velmora::runtime
