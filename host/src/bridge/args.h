// Extraction of named command arguments with the bridge's refusal texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/command.h"

namespace velmora::bridge {

// An argument's value, or the refusal text for the call.
template <typename T>
class Arg {
 public:
  Arg(T value) : state_(std::move(value)) {}  // NOLINT: implicit on purpose
  static Arg refused(std::string text) { return Arg(Refusal{std::move(text)}); }

  explicit operator bool() const { return std::holds_alternative<T>(state_); }
  const T& operator*() const { return std::get<T>(state_); }
  const T* operator->() const { return &std::get<T>(state_); }
  const std::string& refusal() const { return std::get<Refusal>(state_).text; }

 private:
  struct Refusal {
    std::string text;
  };
  explicit Arg(Refusal r) : state_(std::move(r)) {}
  std::variant<T, Refusal> state_;
};

// "invalid args `{key}` for command `{command}`: {detail}"
std::string invalid_args(std::string_view command, std::string_view key, std::string_view detail);

// The decoder's description of a value that is not of the expected kind, e.g.
// "invalid type: integer `5`, expected a string".
std::string type_mismatch(const json& value, std::string_view expected);

Arg<std::string> string_arg(const json& args, std::string_view command, std::string_view key);
Arg<bool> bool_arg(const json& args, std::string_view command, std::string_view key);
Arg<std::uint32_t> u32_arg(const json& args, std::string_view command, std::string_view key);
Arg<json> object_arg(const json& args, std::string_view command, std::string_view key);
// Absent or null gives std::nullopt; present must be a string.
Arg<std::optional<std::string>> optional_string_arg(const json& args, std::string_view command, std::string_view key);

}  // namespace velmora::bridge
