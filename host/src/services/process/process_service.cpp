#include "services/process/process_service.h"

#include <limits>

#include "bridge/args.h"

namespace velmora::services {

using bridge::CommandResult;
using bridge::json;

namespace {

// `code`: a 32-bit signed exit code, with the decoder's texts for anything else.
bridge::Arg<int> exit_code_arg(const json& args) {
  constexpr std::string_view kCommand = "exit", kKey = "code";
  if (!args.is_object() || !args.contains(kKey)) {
    return bridge::Arg<int>::refused(bridge::invalid_args(kCommand, kKey, "command exit missing required key code"));
  }
  const json& value = args[std::string(kKey)];
  if (!value.is_number_integer()) {
    return bridge::Arg<int>::refused(bridge::invalid_args(kCommand, kKey, bridge::type_mismatch(value, "i32")));
  }
  const bool fits = value.is_number_unsigned() ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                               : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                     value.get<std::int64_t>() <= std::numeric_limits<int>::max();
  if (!fits) {
    return bridge::Arg<int>::refused(
        bridge::invalid_args(kCommand, kKey, "invalid value: integer `" + value.dump() + "`, expected i32"));
  }
  return static_cast<int>(value.get<std::int64_t>());
}

}  // namespace

bridge::Service process_service(ProcessControl control) {
  bridge::Service service{"process", {}, {}, {}};
  service.commands["exit"] = bridge::sync([control](const json& args) {
    auto code = exit_code_arg(args);
    if (!code) return CommandResult::fail(code.refusal());
    if (control.before_exit) control.before_exit();
    control.exit(*code);
    return CommandResult::ok();
  });
  service.commands["restart"] = bridge::sync([control](const json&) {
    if (auto failure = control.start_again()) return CommandResult::fail(*failure);
    if (control.before_exit) control.before_exit();
    control.exit(0);
    return CommandResult::ok();
  });
  return service;
}

}  // namespace velmora::services
