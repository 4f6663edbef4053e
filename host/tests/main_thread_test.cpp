#include <glib.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system.h"

namespace velmora::platform {
namespace {

// Turns the default main loop until nothing is pending.
void run_pending() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// Work posted to the main thread runs at a later turn of its loop, in the order posted, also
// when the main thread posts it itself: a caller never finds the task already run inside its
// own call, whichever thread it is on.
TEST(PostToMain, AlwaysRunsAtALaterTurnInOrder) {
  run_pending();
  std::vector<int> ran;
  post_to_main([&] { ran.push_back(1); });
  std::thread([&] { post_to_main([&] { ran.push_back(2); }); }).join();
  post_to_main([&] { ran.push_back(3); });
  EXPECT_TRUE(ran.empty());
  run_pending();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace velmora::platform
