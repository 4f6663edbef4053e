#include <gtest/gtest.h>

#include "bridge/args.h"

namespace velmora::bridge {
namespace {

TEST(Arguments, RefusalTextsForMissingAndMistypedValues) {
  struct Case {
    json args;
    const char* refusal;
  } cases[] = {
      {json::object(), "invalid args `filename` for command `read_json`: command read_json missing required key filename"},
      {json(nullptr), "invalid args `filename` for command `read_json`: command read_json missing required key filename"},
      {{{"filename", 5}}, "invalid args `filename` for command `read_json`: invalid type: integer `5`, expected a string"},
      {{{"filename", nullptr}}, "invalid args `filename` for command `read_json`: invalid type: null, expected a string"},
      {{{"filename", true}}, "invalid args `filename` for command `read_json`: invalid type: boolean `true`, expected a string"},
      {{{"filename", 1.5}}, "invalid args `filename` for command `read_json`: invalid type: floating point `1.5`, expected a string"},
      {{{"filename", json::array()}}, "invalid args `filename` for command `read_json`: invalid type: sequence, expected a string"},
      {{{"filename", json::object()}}, "invalid args `filename` for command `read_json`: invalid type: map, expected a string"},
  };
  for (const auto& c : cases) {
    auto arg = string_arg(c.args, "read_json", "filename");
    ASSERT_FALSE(arg) << c.args.dump();
    EXPECT_EQ(arg.refusal(), c.refusal);
  }
  EXPECT_EQ(*string_arg({{"filename", "a.json"}}, "read_json", "filename"), "a.json");
}

TEST(Arguments, NumbersBooleansAndOptionalTexts) {
  EXPECT_EQ(*u32_arg({{"rid", 7}}, "close", "rid"), 7u);
  EXPECT_EQ(*u32_arg({{"rid", 4294967295u}}, "close", "rid"), 4294967295u);
  EXPECT_EQ(u32_arg({{"rid", -1}}, "close", "rid").refusal(),
            "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(u32_arg({{"rid", 4294967296u}}, "close", "rid").refusal(),
            "invalid args `rid` for command `close`: invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(u32_arg({{"rid", "7"}}, "close", "rid").refusal(),
            "invalid args `rid` for command `close`: invalid type: string \"7\", expected u32");

  EXPECT_TRUE(*bool_arg({{"value", true}}, "set_fullscreen", "value"));
  EXPECT_EQ(bool_arg({{"value", 1}}, "set_fullscreen", "value").refusal(),
            "invalid args `value` for command `set_fullscreen`: invalid type: integer `1`, expected a boolean");

  EXPECT_EQ(*optional_string_arg(json::object(), "open_path", "with"), std::nullopt);
  EXPECT_EQ(*optional_string_arg({{"with", nullptr}}, "open_path", "with"), std::nullopt);
  EXPECT_EQ(*optional_string_arg({{"with", "firefox"}}, "open_path", "with"), "firefox");
  EXPECT_FALSE(optional_string_arg({{"with", 3}}, "open_path", "with"));
}

}  // namespace
}  // namespace velmora::bridge
