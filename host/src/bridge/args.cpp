/*
 * Turns named JSON arguments into typed values or into a refusal text. Each reader looks its key
 * up first, then checks the JSON kind, and only then converts, so a conversion never meets the
 * wrong kind. Absent keys and wrong kinds are worded by shared helpers, which keeps the texts
 * alike across readers. The optional and plain JSON readers accept an absent key instead of
 * refusing it.
 */
#include "bridge/args.h"

#include <limits>

namespace velmora::bridge {

std::string invalid_args(std::string_view command, std::string_view key, std::string_view detail) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(detail);
  return text;
}

namespace {

// Strings need no backticks because dump() already quotes and escapes them. Arrays and objects are
// named by kind alone, which keeps their contents out of the message.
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

Failure mistyped(std::string_view command, std::string_view key, const json& value, std::string_view expected) {
  return {invalid_args(command, key, type_mismatch(value, expected))};
}

// An integer of the decoder's kind `name` within [low, high].
template <typename Int>
Result<Int> integer(const json& args, std::string_view command, std::string_view key, std::string_view name) {
  const json* v = find_arg(args, key);
  if (!v) return missing_arg(command, key);
  // True for signed and unsigned storage, but not for floats: 5.0 is refused as a floating point
  // value even though it is whole.
  if (!v->is_number_integer()) return mistyped(command, key, *v, name);
  constexpr auto low = std::numeric_limits<Int>::min();
  constexpr auto high = std::numeric_limits<Int>::max();
  // Signed or unsigned storage alike.
  const bool fits = v->is_number_unsigned() ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(high)
                                            : v->get<std::int64_t>() >= static_cast<std::int64_t>(low) &&
                                                  v->get<std::int64_t>() <= static_cast<std::int64_t>(high);
  // For u32, a stored -1 fails the lower bound and 4294967296 fails the upper one, 4294967295.
  // Unsigned storage is compared as unsigned, so a value above the signed 64-bit range cannot wrap
  // to a negative number and slip through.
  if (!fits) {
    return Failure{
        invalid_args(command, key, "invalid value: integer `" + v->dump() + "`, expected " + std::string(name))};
  }
  // The range check has already bounded the value to 32 bits, so neither the step through a signed
  // 64-bit integer nor the final cast changes it.
  return static_cast<Int>(v->is_number_unsigned() ? static_cast<std::int64_t>(v->get<std::uint64_t>())
                                                  : v->get<std::int64_t>());
}

}  // namespace

std::string type_mismatch(const json& value, std::string_view expected) {
  std::string text = "invalid type: " + describe(value) + ", expected ";
  return text.append(expected);
}

// The result points into the caller's arguments and is valid only while they live unchanged.
const json* find_arg(const json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

Failure missing_arg(std::string_view command, std::string_view key) {
  std::string detail = "command ";
  detail.append(command).append(" missing required key ").append(key);
  return {invalid_args(command, key, detail)};
}

Result<std::string> ArgReader<std::string>::read(const json& args, std::string_view command, std::string_view key) {
  const json* v = find_arg(args, key);
  if (!v) return missing_arg(command, key);
  if (!v->is_string()) return mistyped(command, key, *v, "a string");
  return v->get<std::string>();
}

Result<std::string_view> ArgReader<std::string_view>::read(const json& args, std::string_view command,
                                                           std::string_view key) {
  const json* v = find_arg(args, key);
  if (!v) return missing_arg(command, key);
  if (!v->is_string()) return mistyped(command, key, *v, "a string");
  // Taking a reference to the stored string matters: get<std::string>() would make a temporary,
  // and the view would dangle on return.
  return std::string_view(v->get_ref<const std::string&>());
}

Result<bool> ArgReader<bool>::read(const json& args, std::string_view command, std::string_view key) {
  const json* v = find_arg(args, key);
  if (!v) return missing_arg(command, key);
  if (!v->is_boolean()) return mistyped(command, key, *v, "a boolean");
  return v->get<bool>();
}

Result<std::uint32_t> ArgReader<std::uint32_t>::read(const json& args, std::string_view command, std::string_view key) {
  return integer<std::uint32_t>(args, command, key, "u32");
}

Result<std::int32_t> ArgReader<std::int32_t>::read(const json& args, std::string_view command, std::string_view key) {
  return integer<std::int32_t>(args, command, key, "i32");
}

Result<JsonObject> ArgReader<JsonObject>::read(const json& args, std::string_view command, std::string_view key) {
  const json* v = find_arg(args, key);
  if (!v) return missing_arg(command, key);
  if (!v->is_object()) return mistyped(command, key, *v, "a map");
  return JsonObject{*v};
}

Result<std::optional<std::string>> ArgReader<std::optional<std::string>>::read(const json& args,
                                                                               std::string_view command,
                                                                               std::string_view key) {
  const json* v = find_arg(args, key);
  // An explicit null means the same as an absent key, so a caller cannot tell the two apart.
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return mistyped(command, key, *v, "a string");
  return std::optional<std::string>(v->get<std::string>());
}

// Never fails, which is why the command name goes unused; an absent key and an explicit null both
// read as null.
Result<json> ArgReader<json>::read(const json& args, std::string_view, std::string_view key) {
  const json* v = find_arg(args, key);
  return v ? *v : json();
}

}  // namespace velmora::bridge
