// Reading named command arguments, with the refusal texts the page sees.
//
// `ArgReader<T>::read(args, command, key)` reads the argument `key` of `command` as a T. The
// readers here cover the plain kinds; a service that takes a richer argument (an event
// target, a channel, socket options) declares a reader for its own type beside the type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.h"

namespace velmora::bridge {

// "invalid args `{key}` for command `{command}`: {detail}"
std::string invalid_args(std::string_view command, std::string_view key, std::string_view detail);

// The decoder's description of a value that is not of the expected kind, e.g.
// "invalid type: integer `5`, expected a string".
std::string type_mismatch(const json& value, std::string_view expected);

// The argument `key`, or nullptr when it is absent (or `args` is no object).
const json* find_arg(const json& args, std::string_view key);

// The refusal for an absent required argument.
Failure missing_arg(std::string_view command, std::string_view key);

// An argument that must be a JSON object; the value is kept as it came.
struct JsonObject {
  json value;
};

template <typename T>
struct ArgReader;  // no reader: the type cannot be a command parameter

template <>
struct ArgReader<std::string> {
  static Result<std::string> read(const json& args, std::string_view command, std::string_view key);
};
// A text read in place: it refers into the call's arguments and lives only as long as they
// do, so only a command that answers before it returns may take one (a big document is then
// not copied once more).
template <>
struct ArgReader<std::string_view> {
  static Result<std::string_view> read(const json& args, std::string_view command, std::string_view key);
};
template <>
struct ArgReader<bool> {
  static Result<bool> read(const json& args, std::string_view command, std::string_view key);
};
template <>
struct ArgReader<std::uint32_t> {
  static Result<std::uint32_t> read(const json& args, std::string_view command, std::string_view key);
};
// A 32-bit signed integer ("i32" in the decoder's texts).
template <>
struct ArgReader<std::int32_t> {
  static Result<std::int32_t> read(const json& args, std::string_view command, std::string_view key);
};
template <>
struct ArgReader<JsonObject> {
  static Result<JsonObject> read(const json& args, std::string_view command, std::string_view key);
};
// Absent or null gives std::nullopt; present must be a string.
template <>
struct ArgReader<std::optional<std::string>> {
  static Result<std::optional<std::string>> read(const json& args, std::string_view command, std::string_view key);
};
// Any JSON value; absent gives null.
template <>
struct ArgReader<json> {
  static Result<json> read(const json& args, std::string_view command, std::string_view key);
};

}  // namespace velmora::bridge
