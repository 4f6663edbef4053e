// Links of the program's own scheme (velm://…): the check of an argument list, the current
// link and its event, and the `deep-link` service's commands.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command.h"
#include "bridge/service_registry.h"
#include "platform/scheme_registrar.h"

namespace velmora::deeplink {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

// The absolute URL in the normalised form a WHATWG parser gives (scheme in lower case),
// or nullopt when the text is not an absolute URL.
std::optional<std::string> normalise_absolute_url(std::string_view text);

class LinkService {
 public:
  using Emit = std::function<void(std::string_view event, const bridge::json& payload)>;
  LinkService(std::vector<std::string> schemes, Emit emit) : schemes_(std::move(schemes)), emit_(std::move(emit)) {}

  // Accepts exactly [program path, link] with a link of a configured scheme: it becomes
  // the current link and is emitted as "deep-link://new-url". Anything else is ignored.
  void check_link_arguments(const std::vector<std::string>& arguments);

  // null, or an array holding the current link.
  bridge::json current() const;

 private:
  std::vector<std::string> schemes_;
  Emit emit_;
  mutable std::mutex lock_;
  std::optional<std::string> current_;
};

// The `deep-link` service: get_current, and register/unregister/is_registered (which no
// window is granted); its start hook checks the process's own arguments.
bridge::Service deep_link_service(std::shared_ptr<LinkService> links,
                                  std::shared_ptr<platform::SchemeRegistrar> registrar,
                                  std::vector<std::string> own_arguments);

}  // namespace velmora::deeplink
