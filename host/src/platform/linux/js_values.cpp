/*
 * Converts engine values to JSON and back by walking both trees recursively. Towards JSON, one
 * converter object carries shrinking allowances for items and text bytes through the whole tree,
 * while the depth travels as an argument. A single part that can't be converted makes the entire
 * result nullopt, so callers never get a partial tree. The way back applies no bounds and builds
 * each child before attaching it to its parent.
 */
#include "platform/linux/js_values.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace velmora::platform {

namespace {

// Whole numbers up to 2^53 in size become JSON integers, the rest stay floating point: 3.0 gives
// unsigned 3, -2.0 gives signed -2, 2.5 stays 2.5. The size check also keeps both casts within
// range.
nlohmann::json number(double d) {
  if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
    if (d >= 0) return static_cast<std::uint64_t>(d);
    return static_cast<std::int64_t>(d);
  }
  if (!std::isfinite(d)) return nullptr;  // as JSON.stringify writes NaN and Infinity
  return d;
}

// One conversion within its bounds: every element, member and byte is counted before it is
// read, so a value beyond the bounds is given up at once, not walked.
class BoundedConversion {
 public:
  explicit BoundedConversion(const bridge::ValueBounds& bounds)
      : depth_limit_(bounds.depth), items_left_(bounds.items), bytes_left_(bounds.bytes) {}

  std::optional<nlohmann::json> convert(JSCValue* v, std::size_t depth) {
    // The outermost value has depth 0 and a depth equal to the limit still passes: with a limit of
    // 2, [[1]] converts and [[[1]]] does not.
    if (depth > depth_limit_) return std::nullopt;
    if (jsc_value_is_undefined(v) || jsc_value_is_null(v)) return nlohmann::json(nullptr);
    if (jsc_value_is_boolean(v)) return nlohmann::json(static_cast<bool>(jsc_value_to_boolean(v)));
    if (jsc_value_is_number(v)) return number(jsc_value_to_double(v));
    if (jsc_value_is_string(v)) {  // as bytes: a string may hold NUL characters
      const GBytesHandle bytes(jsc_value_to_string_as_bytes(v));
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
      if (!take_bytes(size)) return std::nullopt;
      return nlohmann::json(std::string(data ? data : "", size));
    }
    if (jsc_value_is_array(v)) return convert_array(v, depth);
    // Functions count as objects in the engine, so they are excluded here and fall through to
    // nullopt, as symbols do.
    if (jsc_value_is_object(v) && !jsc_value_is_function(v)) return convert_object(v, depth);
    return std::nullopt;
  }

 private:
  std::optional<nlohmann::json> convert_array(JSCValue* v, std::size_t depth) {
    const auto length_value = adopt(jsc_value_object_get_property(v, "length"));
    const double length = jsc_value_to_double(length_value.get());
    // A length is a whole number below 2^32; the bound is checked before any element is read.
    if (!(length >= 0) || length > static_cast<double>(items_left_)) return std::nullopt;
    const auto n = static_cast<guint>(length);
    // The whole array is charged before its elements are visited: with 10 items left, an array of
    // 4 leaves 6 for everything nested inside it.
    items_left_ -= n;
    nlohmann::json out = nlohmann::json::array();
    out.get_ref<nlohmann::json::array_t&>().reserve(n);
    for (guint i = 0; i < n; ++i) {
      const auto item = adopt(jsc_value_object_get_property_at_index(v, i));
      auto converted = convert(item.get(), depth + 1);
      if (!converted) return std::nullopt;
      out.push_back(std::move(*converted));
    }
    return out;
  }

  std::optional<nlohmann::json> convert_object(JSCValue* v, std::size_t depth) {
    nlohmann::json out = nlohmann::json::object();
    const GStrvHandle names(jsc_value_object_enumerate_properties(v));
    // The name list is null for an object without enumerable properties, which then gives an empty
    // JSON object.
    for (gchar** name = names.get(); name && *name; ++name) {
      if (items_left_ == 0 || !take_bytes(std::strlen(*name))) return std::nullopt;
      --items_left_;
      const auto item = adopt(jsc_value_object_get_property(v, *name));
      // Skipped members have already used up an item and their name's bytes. In arrays nothing is
      // skipped: undefined becomes null there, and a function fails the conversion.
      if (jsc_value_is_undefined(item.get()) || jsc_value_is_function(item.get())) continue;
      auto converted = convert(item.get(), depth + 1);
      if (!converted) return std::nullopt;
      out[*name] = std::move(*converted);
    }
    return out;
  }

  bool take_bytes(std::size_t n) {
    if (n > bytes_left_) return false;
    bytes_left_ -= n;
    return true;
  }

  std::size_t depth_limit_;
  std::size_t items_left_;
  std::size_t bytes_left_;
};

}  // namespace

std::optional<nlohmann::json> to_json(JSCValue* value, const bridge::ValueBounds& bounds) {
  // A fresh converter for each call, since its allowances are used up and never refilled.
  return BoundedConversion(bounds).convert(value, 0);
}

std::optional<nlohmann::json> to_json(JSCValue* value) { return to_json(value, bridge::ValueBounds{}); }

GObjectHandle<JSCValue> to_js(JSCContext* context, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return adopt(jsc_value_new_null(context));
    case nlohmann::json::value_t::boolean: return adopt(jsc_value_new_boolean(context, value.get<bool>()));
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // JavaScript numbers are doubles, so integers beyond 2^53 may be rounded.
    case nlohmann::json::value_t::number_float: return adopt(jsc_value_new_number(context, value.get<double>()));
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // Borrows the text without copying; `value` keeps it alive for the call below.
      const GBytesHandle bytes(g_bytes_new_static(text.data(), text.size()));
      return adopt(jsc_value_new_string_from_bytes(context, bytes.get()));
    }
    case nlohmann::json::value_t::array: {
      auto array = adopt(jsc_value_new_array(context, G_TYPE_NONE));
      guint i = 0;
      for (const auto& item : value) {
        jsc_value_object_set_property_at_index(array.get(), i++, to_js(context, item).get());
      }
      return array;
    }
    case nlohmann::json::value_t::object: {
      auto object = adopt(jsc_value_new_object(context, nullptr, nullptr));
      for (const auto& [key, item] : value.items()) {
        jsc_value_object_set_property(object.get(), key.c_str(), to_js(context, item).get());
      }
      return object;
    }
    default: return adopt(jsc_value_new_undefined(context));
  }
}

}  // namespace velmora::platform
