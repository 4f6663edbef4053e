/*
 * Carries out the updater's page commands: check, download, install, and download followed by
 * install. A check walks the endpoints in the background and, if a newer version is found, stores
 * it in the resource table and answers with its number. The page passes that number back to
 * download, which stores the finished file under a second number or goes straight on to installing
 * it. Each job starts from the calling thread, does its slow work through `post_to_background`,
 * and returns through `post_to_main` before it touches the resource table or answers.
 */
#include "services/updater/updater_service.h"

#include "bridge/binder.h"
#include "bridge/channel.h"
#include "services/updater/check.h"
#include "services/updater/download.h"
#include "services/updater/endpoint.h"
#include "services/updater/update_records.h"

namespace velmora::services::updater {

using bridge::json;
using bridge::Respond;

// The predefined macros of GCC, Clang and MSVC pick one branch when the host is built. On another
// architecture the host still builds, and the refusal appears only when this is called.
Result<std::string> build_arch() {
#if defined(__x86_64__) || defined(_M_X64)
  return std::string("x86_64");
#elif defined(__aarch64__) || defined(_M_ARM64)
  return std::string("aarch64");
#elif defined(__i386__) || defined(_M_IX86)
  return std::string("x86");
#elif defined(__arm__) || defined(_M_ARM)
  return std::string("arm");
#else
  return Failure{"Unsupported application architecture, expected one of `x86`, `x86_64`, `arm` or `aarch64`."};
#endif
}

Result<std::string> build_target() {
#if defined(__linux__)
  return std::string("linux");
#elif defined(__APPLE__)
  return std::string("darwin");
#elif defined(_WIN32)
  return std::string("windows");
#else
  return Failure{"Unsupported OS, expected one of `linux`, `darwin` or `windows`."};
#endif
}

namespace {

Failure invalid_rid(std::uint32_t rid) { return {"resource id " + std::to_string(rid) + " is invalid"}; }

// Has the same keys as a real offer, so the page can read either answer alike; `rid` is null
// because nothing was stored.
json no_update() {
  return {{"rid", nullptr},  {"available", false}, {"currentVersion", ""}, {"version", ""},
          {"date", nullptr}, {"body", nullptr},    {"rawJson", nullptr}};
}

// Must be owned by a shared_ptr, since shared_from_this() throws otherwise. Posted tasks capture
// `self`, which keeps the object and its dependencies alive until the last callback has run.
class Updater : public std::enable_shared_from_this<Updater> {
 public:
  explicit Updater(UpdaterDeps deps) : d_(std::move(deps)) {}

  Result<void> start() { return check_endpoints(d_.settings.endpoints, d_.settings.insecure_transport_allowed); }

  void check(HeadersArg headers, TimeoutArg timeout, ProxyArg proxy, std::optional<std::string> target,
             Respond respond) {
    // From here to the version parse, failures are answered at once, before any work is posted.
    if (d_.settings.endpoints.empty()) return respond(Failure{"Updater does not have any endpoints set."});
    // A configured name wins; the build's own name is looked up only when it is empty. The same
    // holds for the operating system below.
    auto arch = d_.arch.empty() ? build_arch() : Result<std::string>(d_.arch);
    if (!arch) return respond(arch.failure());
    auto os = d_.target.empty() ? build_target() : Result<std::string>(d_.target);
    if (!os) return respond(os.failure());
    auto current = parse_version(d_.current_version);
    if (!current) return respond(current.failure());

    CheckRequest request;
    request.endpoints = d_.settings.endpoints;
    request.current_version = d_.current_version;
    request.target = target.value_or(*os);
    request.arch = *arch;
    // The fixed Accept field replaces one given by the page, because the answer is read as a JSON
    // manifest.
    request.options = {with_fields(headers.value.value_or(platform::HeaderList{}), {{"Accept", "application/json"}}),
                       timeout.value, proxy.value};
    add_user_agent(request.options.headers);
    // A target from the page is used as the whole key, with no architecture added. Without one the
    // key is built, for example "linux-x86_64".
    const std::string platform_key = target.value_or(*os + "-" + *arch);
    // A second copy, because the request is moved into the endpoint walk while offer() needs the
    // same options for the record.
    auto options = request.options;

    d_.post_to_background([self = shared_from_this(), request = std::move(request), platform_key,
                           options = std::move(options), current = std::move(*current),
                           respond = std::move(respond)]() mutable {
      walk_endpoints(self->d_.http, std::move(request),
                     [self, platform_key, options, current, respond](Result<CheckAnswer> answer) mutable {
                       // Back to the main thread, because offer() adds to the resource table.
                       self->d_.post_to_main([self, answer = std::move(answer), platform_key, options, current,
                                              respond = std::move(respond)]() mutable {
                         respond(self->offer(std::move(answer), platform_key, options, current));
                       });
                     });
    });
  }

  void download(std::uint32_t rid, bridge::ChannelId on_event, HeadersArg headers, TimeoutArg timeout, Respond respond,
                bool then_install) {
    // A resource of another kind casts to null, so passing an installer's number here gets the
    // same refusal as an invalid one.
    auto pending = std::dynamic_pointer_cast<PendingUpdate>(d_.resources.get(rid));
    if (!pending) return respond(invalid_rid(rid));
    // A copy: two downloads of one update never share anything.
    UpdateRecord record = pending->record;
    // The page's headers replace the check's whole list and are not merged with it. The proxy has
    // no override here and stays the one used for the check.
    if (headers.value) record.options.headers = *headers.value;
    if (timeout.value) record.options.timeout = timeout.value;

    DownloadRequest request;
    request.http.url = record.download_url;
    // The record still carries "application/json" from the check, so Accept has to be replaced for
    // the binary file.
    request.http.headers = with_fields(record.options.headers, {{"Accept", "application/octet-stream"}});
    // Adds nothing when the check's headers were kept, as they already hold a User-Agent; it
    // matters when the page sent its own list.
    add_user_agent(request.http.headers);
    request.http.timeout = record.options.timeout;
    request.http.proxy = record.options.proxy;
    request.public_key = d_.settings.public_key;
    request.signature = record.signature;
    request.scratch = d_.temporary_folder;

    auto channel = std::make_shared<bridge::Channel>(on_event.callback, d_.page);
    // Progress is sent from the main thread. The lambda shares ownership of the channel, so
    // messages still queued keep it alive.
    auto progress = [self = shared_from_this(), channel](json message) {
      self->d_.post_to_main([channel, message = std::move(message)] { channel->send(message); });
    };
    // Holds its own copy of the record, so the page may drop the update's resource while the
    // download runs.
    auto done = [self = shared_from_this(), record, then_install,
                 respond = std::move(respond)](Result<std::shared_ptr<const platform::ScratchFile>> file) mutable {
      self->d_.post_to_main([self, record = std::move(record), then_install, file = std::move(file),
                             respond = std::move(respond)]() mutable {
        if (!file) return respond(file.failure());
        // `respond` moves on with the file, so install_file() gives the answer and this function
        // must not.
        if (then_install) return self->install_file(record, std::move(*file), std::move(respond));
        respond(json(self->d_.resources.add(std::make_shared<DownloadedInstaller>(std::move(*file)))));
      });
    };
    d_.post_to_background([self = shared_from_this(), request = std::move(request), progress = std::move(progress),
                           done = std::move(done)]() mutable {
      download_installer(self->d_.http, std::move(request), std::move(progress), std::move(done));
    });
  }

  void install(std::uint32_t update_rid, std::uint32_t bytes_rid, Respond respond) {
    auto pending = std::dynamic_pointer_cast<PendingUpdate>(d_.resources.get(update_rid));
    if (!pending) return respond(invalid_rid(update_rid));
    auto installer = std::dynamic_pointer_cast<DownloadedInstaller>(d_.resources.get(bytes_rid));
    if (!installer) return respond(invalid_rid(bytes_rid));
    // The installer file is shared with its resource, not taken out of it, so the number stays in
    // the table.
    install_file(pending->record, installer->file, std::move(respond));
  }

 private:
  // A User-Agent already in the list is kept, whatever its case. Otherwise version 1.2.3 of a
  // product "App" sends "App-updater/1.2.3".
  void add_user_agent(platform::HeaderList& headers) const {
    for (const auto& [name, _] : headers) {
      if (same_field_name(name, "User-Agent")) return;
    }
    headers.emplace_back("User-Agent", d_.product_name + "-updater/" + d_.current_version);
  }

  // On the main thread: the answer of the check.
  bridge::CommandResult offer(Result<CheckAnswer> answer, const std::string& platform_key,
                              const RequestOptions& options, const Version& current) {
    if (!answer) return answer.failure();
    // Tested before the manifest is looked at, because an answer without content offers no update.
    if (answer->no_content) return no_update();
    const ReleaseManifest& manifest = answer->manifest;
    // Equal and older versions count as no update. This comes before the platform lookup, so a
    // manifest that lacks this platform is an error only when its version is newer.
    if (compare_versions(manifest.version, current) <= 0) return no_update();
    auto download = download_for(manifest, platform_key);
    if (!download) return download.failure();

    UpdateRecord record;
    record.current_version = d_.current_version;
    record.version = manifest.version.text();
    record.date = manifest.pub_date;
    record.notes = manifest.notes;
    record.download_url = download->url;
    record.signature = download->signature;
    record.raw_manifest = answer->document;
    record.options = options;
    // Built before the record is moved into the table below; reading the record after that move
    // would find its strings emptied or unspecified.
    json offer = {{"available", true},
                  {"currentVersion", record.current_version},
                  {"version", record.version},
                  {"date", record.date ? json(record.date->text()) : json(nullptr)},
                  {"body", record.notes ? json(*record.notes) : json(nullptr)},
                  {"rawJson", record.raw_manifest}};
    offer["rid"] = d_.resources.add(std::make_shared<PendingUpdate>(std::move(record)));
    return offer;
  }

  // Writes the verified installer where it can run, then hands over: clean-up, start, exit.
  void install_file(const UpdateRecord& record, std::shared_ptr<const platform::ScratchFile> file, Respond respond) {
    // Drops the program path and keeps the arguments after it. The test for an empty list avoids
    // stepping past the end of the vector.
    std::vector<std::string> current(d_.own_arguments.begin() + (d_.own_arguments.empty() ? 0 : 1),
                                     d_.own_arguments.end());
    // Copies the version out of `record`, which is only a reference and may be gone when the task
    // runs.
    d_.post_to_background([self = shared_from_this(), version = record.version, file = std::move(file),
                           current = std::move(current), respond = std::move(respond)]() mutable {
      auto argv = self->write_installer(version, *file, current);
      self->d_.post_to_main([self, argv = std::move(argv), respond = std::move(respond)]() mutable {
        // A failure to write ends here, before the clean-up, and the host keeps running.
        if (!argv) return respond(argv.failure());
        // The order matters: clean-up runs while the process is still whole, the installer is
        // started next, and `exit` comes last because nothing after it runs in production.
        self->d_.pre_exit_cleanup();
        if (auto started = self->d_.start_installer(*argv); !started) return respond(started.failure());
        self->d_.exit(0);
        respond(json(nullptr));  // only when `exit` returns, as a test's does
      });
    });
  }

  // On the background runtime: the installer's kind, its fresh folder and file; the argument
  // vector to start it with.
  Result<std::vector<std::string>> write_installer(const std::string& version, const platform::ScratchFile& file,
                                                   const std::vector<std::string>& current) const {
    // The first eight bytes are all that is read to tell the installer's kind, before any folder
    // is made.
    auto first = file.read(0, 8);
    if (!first) return first.failure();
    const InstallerKind kind = installer_kind(*first);
    // This platform runs executable installers: ELF programs and "#!" scripts.
    if (kind != InstallerKind::ElfExecutable && kind != InstallerKind::Script) {
      return Failure{std::string(kInvalidInstallerFormat)};
    }
    auto folder = platform::make_fresh_folder(d_.temporary_folder, updater_folder_prefix(d_.product_name, version));
    if (!folder) return folder.failure();
    const auto path = *folder / installer_file_name(d_.product_name, version, "");
    // Mode 0700 lets only the owner read, write and execute the copy; without the execute bit it
    // could not be started.
    if (auto written = file.copy_to_new_file(path, 0700); !written) return written.failure();
    // The path must be first, as `start_installer` takes argv[0] for the program. The arguments
    // derived from the install mode, this process and the settings follow.
    std::vector<std::string> argv{path.string()};
    auto args = executable_installer_arguments(d_.settings.install_mode, current, d_.settings.installer_args);
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  // `resources` and `page` in here are references, so both must outlive this object and the tasks
  // that hold it.
  UpdaterDeps d_;
};

}  // namespace

// The start hook and the command handlers share one Updater through their captures, so it lives as
// long as any of them or a task still running.
bridge::Service updater_service(UpdaterDeps deps) {
  auto updater = std::make_shared<Updater>(std::move(deps));
  bridge::Service service{"updater", {}, [updater] { return updater->start(); }, {}, {}};
  // The keys stand in the same order as the handler's parameters; keep the two lists in step when
  // adding an argument.
  bridge::add_command(service.commands, "check", {"headers", "timeout", "proxy", "target"},
                      [updater](HeadersArg headers, TimeoutArg timeout, ProxyArg proxy,
                                std::optional<std::string> target, Respond respond) {
                        updater->check(std::move(headers), timeout, std::move(proxy), std::move(target),
                                       std::move(respond));
                      });
  bridge::add_command(service.commands, "download", {"rid", "onEvent", "headers", "timeout"},
                      [updater](std::uint32_t rid, bridge::ChannelId on_event, HeadersArg headers, TimeoutArg timeout,
                                Respond respond) {
                        updater->download(rid, on_event, std::move(headers), timeout, std::move(respond), false);
                      });
  // Takes the same route as "download"; only the final flag differs, and it decides whether the
  // file is installed or stored.
  bridge::add_command(service.commands, "download_and_install", {"rid", "onEvent", "headers", "timeout"},
                      [updater](std::uint32_t rid, bridge::ChannelId on_event, HeadersArg headers, TimeoutArg timeout,
                                Respond respond) {
                        updater->download(rid, on_event, std::move(headers), timeout, std::move(respond), true);
                      });
  bridge::add_command(service.commands, "install", {"updateRid", "bytesRid"},
                      [updater](std::uint32_t update_rid, std::uint32_t bytes_rid, Respond respond) {
                        updater->install(update_rid, bytes_rid, std::move(respond));
                      });
  return service;
}

}  // namespace velmora::services::updater
