// Engine values to JSON within the bridge's bounds, on a bare JavaScriptCore context.
#include <gtest/gtest.h>

#include <optional>

#include "platform/linux/js_values.h"

namespace velmora::platform {
namespace {

using nlohmann::json;

class JsValues : public ::testing::Test {
 protected:
  std::optional<json> convert(const char* source, const bridge::ValueBounds& bounds = {}) {
    const auto value = adopt(jsc_context_evaluate(context.get(), source, -1));
    return to_json(value.get(), bounds);
  }

  GObjectHandle<JSCContext> context = adopt(jsc_context_new());
};

TEST_F(JsValues, PlainValuesConvertAsJsonWouldWriteThem) {
  const std::pair<const char*, json> cases[] = {
      {"({a: 1, b: [true, null, 'x'], c: undefined, d: () => 1})", {{"a", 1}, {"b", {true, nullptr, "x"}}}},
      {"[1.5, -2, NaN, 2 ** 53]", {1.5, -2, nullptr, 9007199254740992ull}},
      {"'a\\u0000b'", std::string("a\0b", 3)},
      {"(() => { const a = []; a.length = 3; a[1] = 7; return a; })()", {nullptr, 7, nullptr}},
  };
  for (const auto& [source, expected] : cases) {
    auto converted = convert(source);
    ASSERT_TRUE(converted) << source;
    EXPECT_EQ(*converted, expected) << source;
  }
}

// Each bound holds exactly at its edge; a sparse array whose length alone exceeds the
// elements left is given up before any element is read (walking 2^32 - 1 holes would take
// the host minutes).
TEST_F(JsValues, ValuesBeyondTheBoundsAreRefused) {
  const char* sparse = "(() => { const a = []; a.length = 4294967295; a[5] = 1; return a; })()";
  struct Case {
    const char* source;
    bridge::ValueBounds bounds;
    bool converts;
  } cases[] = {
      {sparse, {}, false},
      {"(() => { const a = []; a.length = 1e6; return {a}; })()", {64, 1000, 1 << 20}, false},
      {"({a: [1, 2, 3]})", {64, 4, 100}, true},  // one member and three elements
      {"({a: [1, 2, 3]})", {64, 3, 100}, false},
      {"({abc: '12345'})", {64, 10, 8}, true},  // member name and text: 3 + 5 bytes
      {"({abc: '12345'})", {64, 10, 7}, false},
      {"[[[]]]", {2, 10, 10}, true},
      {"[[[[]]]]", {2, 10, 10}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(convert(c.source, c.bounds).has_value(), c.converts)
        << c.source << " within " << c.bounds.depth << "/" << c.bounds.items << "/" << c.bounds.bytes;
  }
}

}  // namespace
}  // namespace velmora::platform
