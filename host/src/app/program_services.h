// The seven services the program registers itself, in their fixed order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/page_sink.h"
#include "bridge/permissions.h"
#include "bridge/resources.h"
#include "bridge/service_registry.h"
#include "runtime/async_runtime.h"

namespace velmora::app {

// What the services need from the host.
struct ProgramServiceDeps {
  bridge::PageSink& page;          // channels to the page (the relay until the window exists)
  runtime::AsyncRuntime& runtime;  // the background runtime for network work
  // One thread of its own for the WebSocket links: on a context served by two, each read's
  // completion passes from one thread to the other, a wake-up a message in a burst.
  runtime::AsyncRuntime& socket_runtime;
  bridge::ResourceTable& resources;  // what the page holds by number (offered updates, installers)
  // The permission set is materialised after the services are registered, so the opener
  // looks its scopes up at each call.
  std::function<const bridge::Scope*(std::string_view command)> scope_of;
  std::function<void()> pre_exit_cleanup;  // releases what the host holds for pages
  // Emits a host event to the page (the link service's "deep-link://new-url").
  std::function<void(std::string_view event, const bridge::json& payload)> emit;
  std::vector<std::string> own_arguments;  // the process's command line, program path first
  std::string identifier;                  // the application identifier (names the system's objects)
  std::string link_scheme;                 // the scheme of the program's own links
};

void register_program_services(bridge::ServiceRegistry& registry, const ProgramServiceDeps& deps);

}  // namespace velmora::app
