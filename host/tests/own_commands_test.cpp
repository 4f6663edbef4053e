/*
 * Calls handlers from the table of own_commands with JSON arguments and checks the error texts,
 * and what a presence client receives when one is set.
 */
#include <gtest/gtest.h>

#include "app/own_commands.h"
#include "fakes.h"

namespace velmora::app {
namespace {

using velmora::testing::call;

// Keeps the activities it is given and reports success, so a test can compare what would have been
// sent.
struct RecordingClient : discord::PresenceClient {
  std::vector<discord::Activity> sent;
  Result<void> set_activity(const discord::Activity& activity) override {
    sent.push_back(activity);
    return ok();
  }
};

// The first argument in the command's own order that is missing or of the wrong kind is the one
// reported. With a numeric stateText and no largeImage, the error names stateText. These calls
// fail before a handler could use the store, whose path is empty.
TEST(OwnCommands, ArgumentsAreTakenInTableOrder) {
  discord::DiscordRPC presence;
  const store::JsonStore store([] { return std::optional<std::filesystem::path>(); });
  auto table = own_commands({store, presence, "Velmora ▶"});
  struct Case {
    const char* command;
    bridge::json args;
    const char* error;
  } cases[] = {
      {"update_rich_presence", bridge::json::object(),
       "invalid args `details` for command `update_rich_presence`: command update_rich_presence missing required key "
       "details"},
      {"update_rich_presence",
       {{"stateText", 1}, {"details", "d"}},
       "invalid args `stateText` for command `update_rich_presence`: invalid type: integer `1`, expected a string"},
      {"update_rich_presence",
       {{"details", "d"}, {"stateText", "s"}},
       "invalid args `largeImage` for command `update_rich_presence`: command update_rich_presence missing required "
       "key largeImage"},
      {"write_json",
       {{"data", "{}"}},
       "invalid args `filename` for command `write_json`: command write_json missing required key filename"},
      {"write_json",
       {{"filename", "a.json"}},
       "invalid args `data` for command `write_json`: command write_json missing required key data"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(table[c.command], c.args).error(), c.error) << c.args.dump();
}

TEST(OwnCommands, PresenceWithoutAndWithAClient) {
  discord::DiscordRPC presence;
  const store::JsonStore store([] { return std::optional<std::filesystem::path>(); });
  auto table = own_commands({store, presence, "Velmora ▶"});
  const bridge::json args = {{"details", "Серия 3"}, {"stateText", "Смотрит"}, {"largeImage", "https://img/x.jpg"}};
  EXPECT_EQ(call(table["update_rich_presence"], args).error(), "Discord RPC client is not initialized");

  auto client = std::make_unique<RecordingClient>();
  // Taken before the move, since `client` is null afterwards; valid as long as `presence` keeps
  // the object.
  RecordingClient* seen = client.get();
  presence.client = std::move(client);
  // The table was built before the client was set, so it must refer to `presence` and not to a
  // copy of it.
  EXPECT_TRUE(call(table["update_rich_presence"], args).has_value());
  ASSERT_EQ(seen->sent.size(), 1u);
  EXPECT_EQ(seen->sent[0].details, "Серия 3");
  EXPECT_EQ(seen->sent[0].state, "Смотрит");
  EXPECT_EQ(seen->sent[0].large_image, "https://img/x.jpg");
  // This text does not come from the page: it is the third value given to own_commands.
  EXPECT_EQ(seen->sent[0].large_text, "Velmora ▶");
}

}  // namespace
}  // namespace velmora::app
