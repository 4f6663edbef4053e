/*
 * Pins down how command arguments are read from JSON and how a typed function becomes a command.
 * The first two tests call `ArgReader` directly and compare whole refusal texts, so a change of
 * wording fails them. The binder tests register functions in a `HandlerTable` and run them as a
 * caller would, checking both the answers and which bodies ran.
 */
#include <gtest/gtest.h>

#include "bridge/binder.h"
#include "fakes.h"

namespace velmora::bridge {
namespace {

using velmora::testing::call;

// A missing key and null arguments give the same text, whereas a key that is present with a null
// value is refused for its type.
TEST(Arguments, RefusalTextsForMissingAndMistypedValues) {
  struct Case {
    json args;
    const char* refusal;
  } cases[] = {
      {json::object(),
       "invalid args `filename` for command `read_json`: command read_json missing required key filename"},
      {json(nullptr),
       "invalid args `filename` for command `read_json`: command read_json missing required key filename"},
      {{{"filename", 5}},
       "invalid args `filename` for command `read_json`: invalid type: integer `5`, expected a string"},
      {{{"filename", nullptr}},
       "invalid args `filename` for command `read_json`: invalid type: null, expected a string"},
      {{{"filename", true}},
       "invalid args `filename` for command `read_json`: invalid type: boolean `true`, expected a string"},
      {{{"filename", 1.5}},
       "invalid args `filename` for command `read_json`: invalid type: floating point `1.5`, expected a string"},
      {{{"filename", json::array()}},
       "invalid args `filename` for command `read_json`: invalid type: sequence, expected a string"},
      {{{"filename", json::object()}},
       "invalid args `filename` for command `read_json`: invalid type: map, expected a string"},
  };
  for (const auto& c : cases) {
    auto arg = ArgReader<std::string>::read(c.args, "read_json", "filename");
    // Stops here if the value was accepted, since the next lines read an error that would not
    // exist.
    ASSERT_FALSE(arg) << c.args.dump();
    EXPECT_EQ(arg.error(), c.refusal);
    // A text read in place is refused with the same words.
    EXPECT_EQ(ArgReader<std::string_view>::read(c.args, "read_json", "filename").error(), c.refusal);
  }
  EXPECT_EQ(*ArgReader<std::string>::read({{"filename", "a.json"}}, "read_json", "filename"), "a.json");
  // In place: the very characters of the arguments, not a copy.
  const json args = {{"filename", "a.json"}};
  // `args` is a named variable because the result points into it; a temporary would be gone before
  // the next line.
  const auto in_place = ArgReader<std::string_view>::read(args, "read_json", "filename");
  // Compares addresses, as equal text would also pass for a copy.
  EXPECT_EQ(in_place->data(), args.at("filename").get_ref<const std::string&>().data());
}

TEST(Arguments, NumbersBooleansAndOptionalTexts) {
  auto u32 = [](const json& args) { return ArgReader<std::uint32_t>::read(args, "close", "rid"); };
  EXPECT_EQ(*u32({{"rid", 7}}), 7u);
  // The largest u32; one more is refused below instead of wrapping round to 0.
  EXPECT_EQ(*u32({{"rid", 4294967295u}}), 4294967295u);
  // A number outside the range is an "invalid value", while the string "7" further down is an
  // "invalid type": digits in a string are not converted.
  EXPECT_EQ(u32({{"rid", -1}}).error(),
            "invalid args `rid` for command `close`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(u32({{"rid", 4294967296u}}).error(),
            "invalid args `rid` for command `close`: invalid value: integer `4294967296`, expected u32");
  EXPECT_EQ(u32({{"rid", "7"}}).error(),
            "invalid args `rid` for command `close`: invalid type: string \"7\", expected u32");

  auto i32 = [](const json& args) { return ArgReader<std::int32_t>::read(args, "exit", "code"); };
  // The smallest i32, written as a subtraction because 2147483648 does not fit in an int before
  // the minus sign is applied.
  EXPECT_EQ(*i32({{"code", -2147483648ll}}), -2147483647 - 1);
  EXPECT_EQ(i32({{"code", 2147483648ll}}).error(),
            "invalid args `code` for command `exit`: invalid value: integer `2147483648`, expected i32");

  auto flag = [](const json& args) { return ArgReader<bool>::read(args, "set_fullscreen", "value"); };
  EXPECT_TRUE(*flag({{"value", true}}));
  // 1 does not count as true.
  EXPECT_EQ(flag({{"value", 1}}).error(),
            "invalid args `value` for command `set_fullscreen`: invalid type: integer `1`, expected a boolean");

  auto with = [](const json& args) { return ArgReader<std::optional<std::string>>::read(args, "open_path", "with"); };
  // For an optional argument both a missing key and null mean "no value", but a present value of
  // the wrong type is still an error, as the last check shows.
  EXPECT_EQ(*with(json::object()), std::nullopt);
  EXPECT_EQ(*with({{"with", nullptr}}), std::nullopt);
  EXPECT_EQ(*with({{"with", "firefox"}}), "firefox");
  EXPECT_FALSE(with({{"with", 3}}));
}

// A command registered from a typed function: the binder reads the keys in order, refuses
// with the first bad one, and turns the body's outcome into the answer.
TEST(Binder, ReadsArgumentsInKeyOrderAndAnswersWithTheBodysOutcome) {
  // `ran` records each entry into the `write_json` body, including the call that then fails.
  HandlerTable table;
  std::vector<std::string> ran;
  add_command(table, "write_json", {"filename", "data"},
              [&](const std::string& filename, const std::string& data) -> Result<void> {
                ran.push_back(filename + "=" + data);
                if (filename == "full.json") return Failure{"No space left on device (os error 28)"};
                return ok();
              });
  // A plain return value becomes the JSON answer; a body that returns nothing answers null, and
  // keys it did not ask for are ignored.
  add_command(table, "sum", {"a", "b"}, [](std::uint32_t a, std::uint32_t b) { return a + b; });
  add_command(table, "nothing", [] {});

  struct Case {
    const char* command;
    json args;
    CommandResult answer;
  } cases[] = {
      {"write_json", {{"filename", "a.json"}, {"data", "{}"}}, json(nullptr)},
      {"write_json", {{"filename", "full.json"}, {"data", "{}"}}, Failure{"No space left on device (os error 28)"}},
      // Both missing: the first key's refusal, and the body never runs.
      {"write_json", json::object(),
       Failure{"invalid args `filename` for command `write_json`: command write_json missing required key filename"}},
      {"write_json",
       {{"filename", "a.json"}, {"data", 3}},
       Failure{"invalid args `data` for command `write_json`: invalid type: integer `3`, expected a string"}},
      {"sum", {{"a", 2}, {"b", 40}}, json(42)},
      {"nothing", {{"ignored", true}}, json(nullptr)},
  };
  for (const auto& c : cases) {
    const CommandResult answer = call(table.at(c.command), c.args);
    // Must hold before the branch below, which reads the value or the error of both sides
    // according to `answer` alone.
    ASSERT_EQ(answer.has_value(), c.answer.has_value()) << c.command << " " << c.args.dump();
    if (answer) {
      EXPECT_EQ(*answer, *c.answer) << c.command;
    } else {
      EXPECT_EQ(answer.error(), c.answer.error()) << c.command;
    }
  }
  // Four cases call `write_json` but only two reach its body; the refused ones leave no entry.
  EXPECT_EQ(ran, (std::vector<std::string>{"a.json={}", "full.json={}"}));
}

TEST(Binder, ABodyThatAnswersLaterGetsTheRespond) {
  HandlerTable table;
  Respond kept;
  // One key but two parameters: a trailing `Respond` is supplied by the binder and is not read
  // from the arguments.
  add_command(table, "connect", {"url"}, [&](const std::string& url, Respond respond) {
    // Copies both parameters, because `kept` is called after the body has returned. The result
    // passed to `kept` is ignored.
    kept = [respond, url](CommandResult) { respond(json("connected to " + url)); };
  });
  std::optional<CommandResult> answer;
  // Called directly so that the test can see the moment between the call and its answer.
  table.at("connect")({{"url", "ws://x"}}, [&](CommandResult r) { answer = std::move(r); });
  EXPECT_FALSE(answer);  // not yet
  kept(json());
  // The first test is that an answer came, the second that it is a success; `**answer` needs both.
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ(**answer, "connected to ws://x");

  // Refused by the binder: the body has no path that answers with an error.
  EXPECT_EQ(call(table.at("connect"), json::object()).error(),
            "invalid args `url` for command `connect`: command connect missing required key url");
}

}  // namespace
}  // namespace velmora::bridge
