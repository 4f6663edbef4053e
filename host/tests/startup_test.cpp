#include <gtest/gtest.h>

#include <thread>

#include "app/context.h"
#include "bridge/page_scripts.h"
#include "config/settings.h"

namespace velmora::app {
namespace {

TEST(Startup, ConfigurationFailureEndsTheProcessWith101) {
  EXPECT_EXIT(materialise_context([]() -> std::unique_ptr<Context> { throw std::runtime_error("asset table is empty"); }),
              ::testing::ExitedWithCode(101),
              "^velmora: failed to build the application configuration: asset table is empty\n$");
  EXPECT_EXIT(materialise_context([]() -> std::unique_ptr<Context> { return nullptr; }), ::testing::ExitedWithCode(101),
              "failed to build the application configuration");
}

TEST(Startup, ConfigurationIsBuiltOnItsOwnThread) {
  const auto caller = std::this_thread::get_id();
  std::thread::id builder;
  auto context = materialise_context([&] {
    builder = std::this_thread::get_id();
    return build_context();
  });
  ASSERT_NE(context, nullptr);
  EXPECT_NE(builder, caller);
  EXPECT_EQ(context->permissions.size(), 101u);
  EXPECT_NE(context->assets.find("/index.html"), nullptr);
}

TEST(Settings, DeploymentDocumentsAreChecked) {
  const std::string good = R"({"API_BASE_URL":"https://api.example/","WEBSITE_URL":"https://site.example/",
    "ALT_WEBSITE_URL":"https://alt.example","UPDATE_ENDPOINT_URL":"https://u/{{target}}/{{arch}}/manifest.json",
    "UPDATER_PUBKEY":"", "DISCORD_CLIENT_ID":"1","PRESENCE_LARGE_TEXT":"Velmora ▶"})";
  EXPECT_EQ(config::parse_settings(good).alt_website_url, "https://alt.example");
  struct Case {
    std::string from, to, error;
  } cases[] = {
      {"https://api.example/", "https://api.example", "setting API_BASE_URL must end with \"/\""},
      {"https://alt.example\"", "https://alt.example/\"", "setting ALT_WEBSITE_URL must not end with \"/\""},
      {"\"DISCORD_CLIENT_ID\":\"1\"", "\"DISCORD_CLIENT_ID\":1", "setting DISCORD_CLIENT_ID is missing or not a text"},
      {"{", "[", "the deployment settings are not a JSON object"},
  };
  for (const auto& c : cases) {
    std::string doc = good;
    doc.replace(doc.find(c.from), c.from.size(), c.to);
    try {
      config::parse_settings(doc);
      ADD_FAILURE() << "accepted: " << c.error;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

TEST(PageScripts, BridgeCarriesAFreshKeyPerRun) {
  const std::string a = bridge::make_page_key(), b = bridge::make_page_key();
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  const std::string script = bridge::bridge_script(a);
  EXPECT_NE(script.find('"' + a + '"'), std::string::npos);
  EXPECT_EQ(script.find("@PAGE_KEY@"), std::string::npos);
  EXPECT_NE(script.find("messageHandlers?.[HANDLER]"), std::string::npos);
}

}  // namespace
}  // namespace velmora::app
