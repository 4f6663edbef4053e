#include "bridge/args.h"

#include <limits>

namespace velmora::bridge {

std::string invalid_args(std::string_view command, std::string_view key, std::string_view detail) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(detail);
  return text;
}

namespace {

std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case json::value_t::string: return "string " + value.dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

std::string missing(std::string_view command, std::string_view key) {
  std::string detail = "command ";
  detail.append(command).append(" missing required key ").append(key);
  return invalid_args(command, key, detail);
}

const json* find(const json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

}  // namespace

std::string type_mismatch(const json& value, std::string_view expected) {
  std::string text = "invalid type: " + describe(value) + ", expected ";
  return text.append(expected);
}

Arg<std::string> string_arg(const json& args, std::string_view command, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return Arg<std::string>::refused(missing(command, key));
  if (!v->is_string()) return Arg<std::string>::refused(invalid_args(command, key, type_mismatch(*v, "a string")));
  return v->get<std::string>();
}

Arg<bool> bool_arg(const json& args, std::string_view command, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return Arg<bool>::refused(missing(command, key));
  if (!v->is_boolean()) return Arg<bool>::refused(invalid_args(command, key, type_mismatch(*v, "a boolean")));
  return v->get<bool>();
}

Arg<std::uint32_t> u32_arg(const json& args, std::string_view command, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return Arg<std::uint32_t>::refused(missing(command, key));
  if (v->is_number_integer()) {  // signed or unsigned storage alike
    const bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()
                                              : v->get<std::int64_t>() >= 0 &&
                                                    v->get<std::int64_t>() <= std::numeric_limits<std::uint32_t>::max();
    if (fits) return static_cast<std::uint32_t>(v->get<std::uint64_t>());
    return Arg<std::uint32_t>::refused(
        invalid_args(command, key, "invalid value: integer `" + v->dump() + "`, expected u32"));
  }
  return Arg<std::uint32_t>::refused(invalid_args(command, key, type_mismatch(*v, "u32")));
}

Arg<json> object_arg(const json& args, std::string_view command, std::string_view key) {
  const json* v = find(args, key);
  if (!v) return Arg<json>::refused(missing(command, key));
  if (!v->is_object()) return Arg<json>::refused(invalid_args(command, key, type_mismatch(*v, "a map")));
  return *v;
}

Arg<std::optional<std::string>> optional_string_arg(const json& args, std::string_view command,
                                                    std::string_view key) {
  const json* v = find(args, key);
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) {
    return Arg<std::optional<std::string>>::refused(invalid_args(command, key, type_mismatch(*v, "a string")));
  }
  return std::optional<std::string>(v->get<std::string>());
}

}  // namespace velmora::bridge
