/*
 * Checks argument lists for a link, remembers the latest accepted one and emits it as an event.
 * The start hook and later callers share the same LinkService, and lock_ guards its current link.
 * A page that missed the event can still ask for the link through get_current.
 */
#include "services/deeplink/link_service.h"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>
#include <cctype>

#include "bridge/binder.h"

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
  // A parsed URI has a scheme, so the colon is found. The scheme is in lower case by now, so the
  // entries of schemes_ must be too in order to match.
  const std::string scheme = link->substr(0, link->find(':'));
  if (std::find(schemes_.begin(), schemes_.end(), scheme) == schemes_.end()) return;
  // The lock is held through emit_, so the handler must not call current() on the same thread: the
  // mutex is not recursive.
  std::lock_guard guard(lock_);
  current_ = *link;
  emit_(kNewUrlEvent, bridge::json::array({*link}));
}

bridge::json LinkService::current() const {
  std::lock_guard guard(lock_);
  return current_ ? bridge::json::array({*current_}) : bridge::json(nullptr);
}

bridge::Service deep_link_service(std::shared_ptr<LinkService> links,
                                  std::shared_ptr<platform::SchemeRegistrar> registrar,
                                  std::vector<std::string> own_arguments) {
  bridge::Service service{"deep-link", {}, {}, {}, {}};
  // Runs before any page exists: the UI sees a starting link only through get_current.
  service.start_hook = [links, own_arguments]() -> Result<void> {
    links->check_link_arguments(own_arguments);
    return ok();
  };
  auto& commands = service.commands;
  bridge::add_command(commands, "get_current", [links] { return links->current(); });
  bridge::add_command(commands, "register", {"protocol"},
                      [registrar](const std::string& protocol) { return registrar->register_scheme(protocol); });
  bridge::add_command(commands, "unregister", {"protocol"},
                      [registrar](const std::string& protocol) { return registrar->unregister_scheme(protocol); });
  bridge::add_command(commands, "is_registered", {"protocol"},
                      [registrar](const std::string& protocol) { return registrar->is_registered(protocol); });
  return service;
}

}  // namespace velmora::deeplink
