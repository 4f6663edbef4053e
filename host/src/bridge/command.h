// What travels over the page bridge: a command's outcome and the way a handler answers.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace velmora::bridge {

using json = nlohmann::json;

// Either a JSON value (resolves the page's promise) or an error text (rejects it).
class CommandResult {
 public:
  static CommandResult ok(json value = nullptr) { return CommandResult(true, std::move(value)); }
  static CommandResult fail(std::string message) { return CommandResult(false, json(std::move(message))); }

  bool is_ok() const { return ok_; }
  const json& value() const { return payload_; }
  std::string error() const { return ok_ ? std::string() : payload_.get<std::string>(); }

 private:
  CommandResult(bool ok, json payload) : ok_(ok), payload_(std::move(payload)) {}
  bool ok_;
  json payload_;
};

// Called exactly once per command, on the main thread, possibly after the handler returned.
using Respond = std::function<void(CommandResult)>;
using Handler = std::function<void(const json& args, Respond respond)>;
using HandlerTable = std::map<std::string, Handler, std::less<>>;

// Adapts a synchronous function to a Handler.
template <typename F>
Handler sync(F&& f) {
  return [f = std::forward<F>(f)](const json& args, Respond respond) { respond(f(args)); };
}

}  // namespace velmora::bridge
