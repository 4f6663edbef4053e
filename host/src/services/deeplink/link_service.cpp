#include "services/deeplink/link_service.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>
#include <cctype>

#include "bridge/args.h"

namespace velmora::deeplink {

std::optional<std::string> normalise_absolute_url(std::string_view text) {
  auto parsed = boost::urls::parse_uri(text);  // absolute, a fragment allowed
  if (!parsed) return std::nullopt;
  boost::urls::url url(*parsed);
  url.normalize_scheme();
  return std::string(url.buffer());
}

void LinkService::check_link_arguments(const std::vector<std::string>& arguments) {
  if (schemes_.empty() || arguments.size() != 2) return;
  auto link = normalise_absolute_url(arguments[1]);
  if (!link) return;
  const std::string scheme = link->substr(0, link->find(':'));
  if (std::find(schemes_.begin(), schemes_.end(), scheme) == schemes_.end()) return;
  std::lock_guard guard(lock_);
  current_ = *link;
  emit_(kNewUrlEvent, bridge::json::array({*link}));
}

bridge::json LinkService::current() const {
  std::lock_guard guard(lock_);
  return current_ ? bridge::json::array({*current_}) : bridge::json(nullptr);
}

bridge::Service deep_link_service(std::shared_ptr<LinkService> links, std::shared_ptr<SchemeRegistrar> registrar,
                                  std::vector<std::string> own_arguments) {
  using bridge::CommandResult;
  bridge::Service service{"deep-link", {}, {}, {}};
  // Runs before any page exists: the UI sees a starting link only through get_current.
  service.start_hook = [links, own_arguments]() -> std::optional<std::string> {
    links->check_link_arguments(own_arguments);
    return std::nullopt;
  };
  service.commands["get_current"] = bridge::sync([links](const bridge::json&) { return CommandResult::ok(links->current()); });
  service.commands["register"] = bridge::sync([registrar](const bridge::json& args) {
    auto protocol = bridge::string_arg(args, "register", "protocol");
    if (!protocol) return CommandResult::fail(protocol.refusal());
    auto failure = registrar->register_scheme(*protocol);
    return failure ? CommandResult::fail(*failure) : CommandResult::ok();
  });
  service.commands["unregister"] = bridge::sync([registrar](const bridge::json& args) {
    auto protocol = bridge::string_arg(args, "unregister", "protocol");
    if (!protocol) return CommandResult::fail(protocol.refusal());
    auto failure = registrar->unregister_scheme(*protocol);
    return failure ? CommandResult::fail(*failure) : CommandResult::ok();
  });
  service.commands["is_registered"] = bridge::sync([registrar](const bridge::json& args) {
    auto protocol = bridge::string_arg(args, "is_registered", "protocol");
    if (!protocol) return CommandResult::fail(protocol.refusal());
    auto answer = registrar->is_registered(*protocol);
    if (auto* error = std::get_if<std::string>(&answer)) return CommandResult::fail(*error);
    return CommandResult::ok(std::get<bool>(answer));
  });
  return service;
}

}  // namespace velmora::deeplink
