/*
 * Checks how the application context is made at start-up and what the generated page scripts
 * contain. The context tests pass their own builder to `materialise_context`; the script tests
 * search the finished text for the values put in and for placeholders left behind.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/context.h"
#include "bridge/page_scripts.h"

namespace velmora::app {
namespace {

TEST(Startup, ConfigurationFailureEndsTheProcessWith101) {
  // The call ends the process, so it runs in a child. The anchored pattern allows nothing else on
  // its standard error.
  EXPECT_EXIT(
      materialise_context([]() -> std::unique_ptr<Context> { throw std::runtime_error("asset table is empty"); }),
      ::testing::ExitedWithCode(101),
      "^velmora: failed to build the application configuration: asset table is empty\n$");
  // A builder that returns null fails the same way as one that throws.
  EXPECT_EXIT(materialise_context([]() -> std::unique_ptr<Context> { return nullptr; }), ::testing::ExitedWithCode(101),
              "failed to build the application configuration");
}

TEST(Startup, ConfigurationIsBuiltOnItsOwnThread) {
  const auto caller = std::this_thread::get_id();
  std::thread::id builder;
  auto context = materialise_context([&] {
    // Written on the other thread and read below, which relies on `materialise_context` returning
    // only after the builder is done.
    builder = std::this_thread::get_id();
    return build_context();
  });
  ASSERT_NE(context, nullptr);
  EXPECT_NE(builder, caller);
  EXPECT_EQ(context->permissions.size(), 104u);
  EXPECT_NE(context->assets.find("/index.html"), nullptr);
}

TEST(PageScripts, BridgeCarriesAFreshKeyPerRun) {
  const std::string a = bridge::make_page_key(), b = bridge::make_page_key();
  EXPECT_EQ(a.size(), 64u);
  // Two calls in one process must already differ.
  EXPECT_NE(a, b);
  const std::string script = bridge::bridge_script(a);
  EXPECT_NE(script.find('"' + a + '"'), std::string::npos);
  EXPECT_EQ(script.find("@PAGE_KEY@"), std::string::npos);
  // The bridge takes its way to the host from a message naming its handler.
  EXPECT_NE(script.find("const HANDLER = \"" + std::string(bridge::kMessageHandlerName) + "\""), std::string::npos);
  EXPECT_EQ(script.find("@HANDLER@"), std::string::npos);
}

TEST(PageScripts, RelayServesBothHandlersByName) {
  const std::string script = bridge::relay_script("calls-here", "cookies-here");
  EXPECT_NE(script.find("[\"calls-here\", \"cookies-here\"]"), std::string::npos);
  // Looks for the bare marker, so a placeholder of whatever name is caught.
  EXPECT_EQ(script.find('@'), std::string::npos) << "a placeholder left unfilled";
}

}  // namespace
}  // namespace velmora::app
