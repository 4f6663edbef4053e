// The page's command arguments, read into typed parameters: for any JSON the page sends, a
// command answers exactly once, with its body's answer when every parameter reads, else
// with the refusal naming the first parameter (in key order) that is absent or mistyped.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bridge/binder.h"
#include "property.h"

namespace {

using velmora::bridge::add_command;
using velmora::bridge::CommandResult;
using velmora::bridge::HandlerTable;
using velmora::bridge::json;
using velmora::bridge::JsonObject;

// One value for each parameter type used by the bodies in handlers().
enum class Kind { kText, kU32, kI32, kBool, kOptionalText, kObject, kAny };

struct Parameter {
  const char* key;
  Kind kind;
};

// Whether a JSON number fits Int without loss. The two storage forms are compared apart, because
// an unsigned value above the int64 range would change if read as signed. For uint32, 4294967295
// fits, while 4294967296 and -1 do not.
template <typename Int>
bool integer_fits(const json& value) {
  // A number written with a fraction, such as 3.0, is stored as floating point and is refused.
  if (!value.is_number_integer()) return false;
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<Int>::max();
  const auto v = value.get<std::int64_t>();
  return v >= std::numeric_limits<Int>::min() && v <= std::numeric_limits<Int>::max();
}

// Whether `args` holds a readable value for `parameter`, and the value the body then gets.
std::optional<json> readable(const json& args, const Parameter& parameter) {
  // The input may be any JSON, an array or a bare number too, so the object test comes before the
  // key is looked up.
  const bool present = args.is_object() && args.contains(parameter.key);
  const json value = present ? args.at(parameter.key) : json();
  switch (parameter.kind) {
    case Kind::kText: return present && value.is_string() ? std::optional(value) : std::nullopt;
    case Kind::kU32: return present && integer_fits<std::uint32_t>(value) ? std::optional(value) : std::nullopt;
    case Kind::kI32: return present && integer_fits<std::int32_t>(value) ? std::optional(value) : std::nullopt;
    case Kind::kBool: return present && value.is_boolean() ? std::optional(value) : std::nullopt;
    // Absent, null and text all read; the first two both give null.
    case Kind::kOptionalText: return value.is_null() || value.is_string() ? std::optional(value) : std::nullopt;
    case Kind::kObject: return present && value.is_object() ? std::optional(value) : std::nullopt;
    // Never refused: an absent key reads as null.
    case Kind::kAny: return value;
  }
  return std::nullopt;
}

// The test's own description of a command. It must agree with handlers() in name, keys, order and
// types, or the test would expect answers the bodies do not give.
struct Command {
  const char* name;
  std::vector<Parameter> parameters;
};

const std::vector<Command>& commands() {
  static const std::vector<Command> all{
      {"write_json", {{"filename", Kind::kText}, {"data", Kind::kText}}},
      {"set_size", {{"width", Kind::kU32}, {"height", Kind::kI32}, {"resizable", Kind::kBool}}},
      {"connect",
       {{"url", Kind::kText}, {"label", Kind::kOptionalText}, {"config", Kind::kObject}, {"extra", Kind::kAny}}},
  };
  return all;
}

// Each body returns its parameters as an array in declared order, so a value that was changed,
// dropped or swapped on the way shows in the comparison.
HandlerTable handlers() {
  HandlerTable table;
  add_command(table, "write_json", {"filename", "data"}, [](const std::string& filename, const std::string& data) {
    return json::array({filename, data});
  });
  add_command(table, "set_size", {"width", "height", "resizable"},
              [](std::uint32_t width, std::int32_t height, bool resizable) {
                return json::array({width, height, resizable});
              });
  // For {"url":"a","config":{}} the answer is ["a",null,{},null]: the missing label and the
  // missing extra both come back as null.
  add_command(
      table, "connect", {"url", "label", "config", "extra"},
      [](const std::string& url, const std::optional<std::string>& label, const JsonObject& config, const json& extra) {
        return json::array({url, label ? json(*label) : json(), config.value, extra});
      });
  return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const HandlerTable table = handlers();
  // With exceptions off, text that isn't JSON gives a discarded value, and the input is skipped.
  const json args = json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (args.is_discarded()) return 0;

  for (const Command& command : commands()) {
    std::vector<CommandResult> answers;
    // Collecting the answers in a list makes a missing or a second one visible. The count is
    // checked right after the call, so a command has to answer before it returns.
    table.at(command.name)(args, [&](CommandResult answer) { answers.push_back(std::move(answer)); });
    FUZZ_REQUIRE(answers.size() == 1);

    // Works out the right outcome apart from the binder, stopping at the first parameter that
    // can't be read, because the refusal must name that one even when later ones are wrong too.
    json expected = json::array();
    const Parameter* refused = nullptr;
    for (const Parameter& parameter : command.parameters) {
      const auto value = readable(args, parameter);
      if (!value) {
        refused = &parameter;
        break;
      }
      expected.push_back(*value);
    }
    if (refused) {
      FUZZ_REQUIRE(!answers[0].has_value());
      // For {"filename":"a","data":5} this is "invalid args `data` for command `write_json`: ".
      // The explanation after the prefix is not compared.
      const std::string prefix =
          std::string("invalid args `") + refused->key + "` for command `" + command.name + "`: ";
      FUZZ_REQUIRE(answers[0].error().starts_with(prefix));
    } else {
      FUZZ_REQUIRE(answers[0].has_value());
      // The library compares integers by value, so a height of 5 parsed as unsigned equals the
      // signed 5 the body returns.
      FUZZ_REQUIRE(*answers[0] == expected);
    }
  }
  return 0;
}
