// The `updater` service: "plugin:updater|check", "download", "install" and
// "download_and_install". The network and file work runs on the background runtime; answers,
// progress messages and the resource table are handled on the main thread.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/page_sink.h"
#include "bridge/resources.h"
#include "bridge/service_registry.h"
#include "platform/http_client.h"
#include "services/updater/installer.h"

namespace velmora::services::updater {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // manifest URL templates, tried in order
  std::string public_key;              // base64 of a minisign public-key file
  InstallMode install_mode = InstallMode::Passive;
  std::vector<std::string> installer_args;
  bool insecure_transport_allowed = false;  // allows endpoints that are not https
};

using Poster = std::function<void(std::function<void()>)>;

struct UpdaterDeps {
  UpdaterSettings settings;
  std::string product_name;
  std::string current_version;
  std::string target;                      // "linux"
  std::string arch;                        // "x86_64"; empty when the build's architecture has no name here
  std::vector<std::string> own_arguments;  // the process's command line, program path first
  std::shared_ptr<platform::HttpClient> http;
  bridge::ResourceTable& resources;  // main thread only
  bridge::PageSink& page;
  Poster post_to_main;
  Poster post_to_background;
  std::filesystem::path temporary_folder;  // the fresh installer folders and the private download files
  std::function<void()> pre_exit_cleanup;
  // Starts the installer (argv[0] is its path) without waiting; the outcome of the start only.
  std::function<Result<void>(const std::vector<std::string>& argv)> start_installer;
  std::function<void(int code)> exit;  // ends the process
};

// Its start hook refuses a configuration whose endpoint is not https unless insecure transport
// is allowed.
bridge::Service updater_service(UpdaterDeps deps);

// The architecture and operating-system names of this build ("x86_64", "linux"), or the
// refusal texts for those the updater does not know.
Result<std::string> build_arch();
Result<std::string> build_target();

}  // namespace velmora::services::updater
