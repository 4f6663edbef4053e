#include "platform/linux/js_values.h"

#include <cmath>
#include <limits>

namespace velmora::platform {

namespace {

constexpr int kMaxDepth = 64;

nlohmann::json number(double d) {
  if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
    if (d >= 0) return static_cast<std::uint64_t>(d);
    return static_cast<std::int64_t>(d);
  }
  if (!std::isfinite(d)) return nullptr;  // as JSON.stringify writes NaN and Infinity
  return d;
}

std::optional<nlohmann::json> convert(JSCValue* v, int depth) {
  if (depth > kMaxDepth) return std::nullopt;
  if (jsc_value_is_undefined(v) || jsc_value_is_null(v)) return nlohmann::json(nullptr);
  if (jsc_value_is_boolean(v)) return nlohmann::json(static_cast<bool>(jsc_value_to_boolean(v)));
  if (jsc_value_is_number(v)) return number(jsc_value_to_double(v));
  if (jsc_value_is_string(v)) {  // as bytes: a string may hold NUL characters
    const GBytesHandle bytes(jsc_value_to_string_as_bytes(v));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    return nlohmann::json(std::string(data ? data : "", size));
  }
  if (jsc_value_is_array(v)) {
    const auto length = adopt(jsc_value_object_get_property(v, "length"));
    const auto n = static_cast<guint>(jsc_value_to_int32(length.get()));
    nlohmann::json out = nlohmann::json::array();
    for (guint i = 0; i < n; ++i) {
      const auto item = adopt(jsc_value_object_get_property_at_index(v, i));
      auto converted = convert(item.get(), depth + 1);
      if (!converted) return std::nullopt;
      out.push_back(std::move(*converted));
    }
    return out;
  }
  if (jsc_value_is_object(v) && !jsc_value_is_function(v)) {
    nlohmann::json out = nlohmann::json::object();
    const GStrvHandle names(jsc_value_object_enumerate_properties(v));
    for (gchar** name = names.get(); name && *name; ++name) {
      const auto item = adopt(jsc_value_object_get_property(v, *name));
      if (jsc_value_is_undefined(item.get()) || jsc_value_is_function(item.get())) continue;
      auto converted = convert(item.get(), depth + 1);
      if (!converted) return std::nullopt;
      out[*name] = std::move(*converted);
    }
    return out;
  }
  return std::nullopt;
}

}  // namespace

std::optional<nlohmann::json> to_json(JSCValue* value) { return convert(value, 0); }

GObjectHandle<JSCValue> to_js(JSCContext* context, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return adopt(jsc_value_new_null(context));
    case nlohmann::json::value_t::boolean: return adopt(jsc_value_new_boolean(context, value.get<bool>()));
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return adopt(jsc_value_new_number(context, value.get<double>()));
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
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
