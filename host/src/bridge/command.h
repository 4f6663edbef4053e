// What travels over the page bridge: a command's outcome and the way a handler answers.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "base/result.h"

namespace velmora::bridge {

using json = nlohmann::json;

// A JSON value resolves the page's promise; a failure's text rejects it.
using CommandResult = Result<json>;

// Called exactly once per command, on the main thread, possibly after the handler returned.
using Respond = std::function<void(CommandResult)>;
using Handler = std::function<void(const json& args, Respond respond)>;
using HandlerTable = std::map<std::string, Handler, std::less<>>;

}  // namespace velmora::bridge
